#pragma once
// A platform for tests: records everything the program shows or opens and answers
// from queues filled by the test. An empty queue answers as a cancelled dialog would
// (OK for message boxes).

#include "Platform.h"

#include <QList>
#include <QQueue>

#include <functional>

namespace velmora::testing {

struct ShownMessage {
    QString text;
    QString title;
    MessageButtons buttons;
    MessageIcon icon;
};

struct ShownInput {
    QString prompt;
    QString title;
    QString defaultText;
};

struct ShownBrowser {
    QString title;
    QString startFolder;
};

class ScriptedPlatform final : public Platform {
public:
    // Answers, taken in order.
    QQueue<MessageAnswer> messageAnswers;
    QQueue<QString> inputAnswers;
    QQueue<QStringList> fileAnswers;
    QQueue<QString> folderAnswers;
    QQueue<double> randomFractions;
    int clockSeconds = 0;
    // Called while a message box is "open", before it returns.
    std::function<void(const ShownMessage&)> onMessage;

    // What the program did.
    QList<ShownMessage> messages;
    QList<ShownInput> inputs;
    QStringList fileDialogTitles;
    QStringList fileDialogFilters;
    QList<ShownBrowser> browsers;
    QStringList openedUrls;
    QStringList openedFolders;
    QList<unsigned> seeds;

    MessageAnswer messageBox(QWidget*, const QString& text, const QString& title,
                             MessageButtons buttons, MessageIcon icon) override;
    QString inputBox(QWidget*, const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QStringList openFileNames(QWidget*, const QString& title, const QString& filter) override;
    QString browseForFolder(QWidget*, const QString& title, const QString& startFolder) override;
    // Set: opening an address or folder fails with this reason (after recording it), told
    // at once.
    QString openFailure;

    void openUrl(QWidget* owner, const QString& address, const OpenFailed& failed) override;
    void openFolder(QWidget* owner, const QString& path, const OpenFailed& failed) override;
    int secondsSinceMidnight() override { return clockSeconds; }
    void seedRandom(unsigned seed) override { seeds << seed; }
    double randomFraction() override;

    QStringList messageTexts() const;
};

} // namespace velmora::testing
