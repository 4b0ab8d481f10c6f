#pragma once
// A main window for the window benchmarks: its own temporary program folder and settings
// file, the benchmark platform, loaded and shown offscreen.

#include "BenchPlatform.h"

#include "Form1.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace velmora::bench {

struct BenchWindow {
    QTemporaryDir temp;
    QString programFolder = temp.filePath(QStringLiteral("program"));
    SettingsStore settings{temp.filePath(QStringLiteral("Quillmoor.ini"))};
    BenchPlatform platform;
    std::unique_ptr<Form1> form;
    // False when the converter could not be linked into the program folder.
    bool ready = true;

    // `converter`, when given, becomes the program folder's png2swf (a link to it).
    explicit BenchWindow(const QString& converter = QString())
    {
        QDir().mkpath(programFolder);
        if (!converter.isEmpty())
            ready = QFile::link(converter, programFolder + QStringLiteral("/png2swf"));
        form = std::make_unique<Form1>(platform, settings, programFolder);
        form->Form_Load();
        form->show();
        QCoreApplication::processEvents();
    }
};

} // namespace velmora::bench
