#include "SettingsStore.h"

#include "Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include <cerrno>
#include <stdlib.h>
#include <unistd.h>

namespace velmora {

namespace {
const QString Application = QStringLiteral("Quillmoor");
const QString Section = QStringLiteral("Velmora");

QString sectionKey(const QString& key)
{
    return Section + QLatin1Char('/') + key;
}

// Why the settings file cannot be written, in the system's words: it is a folder, its folder
// cannot be made or written, the disk is full (found by writing a block beside it), or the
// file itself may not be written.
QString whyNotWritable(const QString& file)
{
    const QFileInfo info(file);
    if (info.isDir())
        return qt_error_string(EISDIR);
    if (!QDir().mkpath(info.absolutePath()))
        return QStringLiteral("its folder cannot be made");
    QByteArray probe = QFile::encodeName(info.absolutePath() + QStringLiteral("/.settings-probe-XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return qt_error_string(errno);
    const QByteArray block(4096, '\n');
    int err = 0;
    for (qsizetype written = 0; err == 0 && written < block.size();) {
        const ssize_t n = ::write(fd, block.constData() + written, size_t(block.size() - written));
        if (n < 0 && errno != EINTR)
            err = errno;
        else if (n > 0)
            written += n;
    }
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    ::close(fd);
    ::unlink(probe.constData());
    if (err != 0)
        return qt_error_string(err);
    if (info.exists() && !info.isWritable())
        return qt_error_string(EACCES);
    return QStringLiteral("the file could not be written");
}
} // namespace

bool TextToBoolean(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (trimmed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    double number = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        number = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        throw typeMismatch();
    return number != 0.0;
}

QString BooleanToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, Application,
                                            Application))
{
}

SettingsStore::SettingsStore(const QString& iniFile)
    : settings_(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::read(const QString& key, const QString& defaultText) const
{
    if (const auto unsaved = unsaved_.constFind(key); unsaved != unsaved_.cend())
        return *unsaved;
    const QVariant value = settings_->value(sectionKey(key));
    return value.isValid() ? value.toString() : defaultText;
}

QString SettingsStore::read(const QString& key, bool defaultValue) const
{
    return read(key, defaultValue ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SettingsStore::readBoolean(const QString& key, bool defaultValue) const
{
    return TextToBoolean(read(key, defaultValue));
}

void SettingsStore::save(const QString& key, const QString& value)
{
    unsaved_.insert(key, value);
    // QSettings keeps its first error for good: a store that failed starts afresh and is
    // given every value it could not write.
    if (settings_->status() != QSettings::NoError)
        settings_ = std::make_unique<QSettings>(settings_->fileName(), QSettings::IniFormat);
    for (auto it = unsaved_.cbegin(); it != unsaved_.cend(); ++it)
        settings_->setValue(sectionKey(it.key()), it.value());
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw SettingsFailure(QStringLiteral("Settings could not be saved to ") + fileName() + QStringLiteral(": ")
                      + whyNotWritable(fileName()));
    unsaved_.clear();
}

QString SettingsStore::fileName() const
{
    return settings_->fileName();
}

} // namespace velmora
