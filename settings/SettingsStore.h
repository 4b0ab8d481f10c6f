#pragma once
// The per-user store of the user's choices: text values under the application
// "Quillmoor" and the section "Velmora". Every save reaches the disk at once.

#include "Failure.h"

#include <QMap>
#include <QString>

#include <memory>

class QSettings;

namespace velmora {

// Text to boolean: "True"/"False" in any letter case, or a number (0 is false, any
// other number true). Anything else throws a type-mismatch Failure.
bool TextToBoolean(const QString& text);
// Boolean to the text the store keeps.
QString BooleanToText(bool value);

// What save() throws when the file cannot be written.
class SettingsFailure : public Failure {
public:
    using Failure::Failure;
};

class SettingsStore {
public:
    // The user's own store ($XDG_CONFIG_HOME/Quillmoor/Quillmoor.ini).
    SettingsStore();
    // A store kept in the given INI file (tests use a temporary one).
    explicit SettingsStore(const QString& iniFile);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The stored text, or the default when the key is absent.
    QString read(const QString& key, const QString& defaultText) const;
    // A boolean default arrives as the number it stands for: "1" or "0".
    QString read(const QString& key, bool defaultValue) const;
    // read() followed by TextToBoolean().
    bool readBoolean(const QString& key, bool defaultValue) const;

    // Stores the value and writes the file. When the file cannot be written (a read-only
    // folder, a full disk, a folder in its place) the value is still kept for this run and
    // a SettingsFailure names the file and the reason.
    void save(const QString& key, const QString& value);

    QString fileName() const;

private:
    std::unique_ptr<QSettings> settings_;
    // Values saved since the file last failed to be written; written with the next save.
    QMap<QString, QString> unsaved_;
};

} // namespace velmora
