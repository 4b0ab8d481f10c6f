#pragma once
// Sets or unsets environment variables for one scope and restores them when it ends, also
// when a check fails and the test function returns early.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace velmora::testing {

class EnvironmentGuard {
public:
    EnvironmentGuard() = default;
    ~EnvironmentGuard()
    {
        for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

    void set(const char* name, const QByteArray& value)
    {
        save(name);
        qputenv(name, value);
    }
    // A user whose home is `home`, with its settings in home/.config.
    void useHome(const QString& home)
    {
        set("HOME", QFile::encodeName(home));
        set("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    }
    void unset(const char* name)
    {
        save(name);
        qunsetenv(name);
    }

private:
    void save(const char* name)
    {
        saved_.append({QByteArray(name), qEnvironmentVariableIsSet(name)
                                             ? std::optional<QByteArray>(qgetenv(name))
                                             : std::nullopt});
    }
    QList<QPair<QByteArray, std::optional<QByteArray>>> saved_;
};

} // namespace velmora::testing
