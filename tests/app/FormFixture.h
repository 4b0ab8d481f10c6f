#pragma once
// A main window for tests: its own temporary program folder and settings file, the
// scripted platform, and a close that only counts instead of ending the process.

#include "FileListView.h"
#include "Form1.h"
#include "ScriptedPlatform.h"
#include "SettingsStore.h"

#include <QDir>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace velmora::testing {

// What a desktop drop of these files and folders carries: one local file URL per path.
inline QList<QUrl> fileUrls(const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

struct FormFixture {
    QTemporaryDir temp;
    QString programFolder = temp.filePath(QStringLiteral("program"));
    QString settingsFile = temp.filePath(QStringLiteral("config/Quillmoor.ini"));
    ScriptedPlatform platform;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<Form1> form;
    int endProgramCalls = 0;

    FormFixture()
    {
        QDir().mkpath(programFolder);
        settings = std::make_unique<SettingsStore>(settingsFile);
    }

    // Creates the window; load() also runs its load sequence.
    Form1& create()
    {
        form = std::make_unique<Form1>(platform, *settings, programFolder);
        form->setEndProgram([this] { ++endProgramCalls; });
        return *form;
    }
    Form1& load()
    {
        create().Form_Load();
        return *form;
    }

    QString stored(const QString& key) const
    {
        return SettingsStore(settingsFile).read(key, QStringLiteral("<missing>"));
    }
    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < form->ListView1->rows().count(); ++i)
            texts << form->ListView1->rows().text(i);
        return texts;
    }
    QString programPath(const QString& relative) const { return programFolder + QLatin1Char('/') + relative; }
};

} // namespace velmora::testing
