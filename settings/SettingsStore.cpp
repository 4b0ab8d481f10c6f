#include "SettingsStore.h"

#include "Failure.h"

#include <QLocale>
#include <QSettings>

namespace velmora {

namespace {
const QString Application = QStringLiteral("Quillmoor");
const QString Section = QStringLiteral("Velmora");

QString sectionKey(const QString& key)
{
    return Section + QLatin1Char('/') + key;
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
    settings_->setValue(sectionKey(key), value);
    settings_->sync();
}

void SettingsStore::saveBoolean(const QString& key, bool value)
{
    save(key, BooleanToText(value));
}

QString SettingsStore::fileName() const
{
    return settings_->fileName();
}

} // namespace velmora
