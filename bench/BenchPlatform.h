#pragma once
// The platform of the benchmark windows: every message box is answered OK and remembered,
// the input box and the folder browser give what the benchmark set, and nothing opens.

#include "Platform.h"

#include <QString>
#include <QStringList>

namespace velmora::bench {

class BenchPlatform final : public Platform {
public:
    QString inputAnswer;   // what the input box returns
    QString folderAnswer;  // what the folder browser returns
    QString lastMessage;
    int messages = 0;

    MessageAnswer messageBox(QWidget*, const QString& text, const QString&, MessageButtons, MessageIcon) override
    {
        lastMessage = text;
        ++messages;
        return MessageAnswer::Ok;
    }
    QString inputBox(QWidget*, const QString&, const QString&, const QString&) override { return inputAnswer; }
    QStringList openFileNames(QWidget*, const QString&, const QString&) override { return {}; }
    QString browseForFolder(QWidget*, const QString&, const QString&) override { return folderAnswer; }
    void openUrl(QWidget*, const QString&, const OpenFailed&) override {}
    void openFolder(QWidget*, const QString&, const OpenFailed&) override {}
    int secondsSinceMidnight() override { return 0; }
    void seedRandom(unsigned) override {}
    double randomFraction() override { return 0.5; }
};

} // namespace velmora::bench
