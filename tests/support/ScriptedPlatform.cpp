#include "ScriptedPlatform.h"

#include "Failure.h"

namespace velmora::testing {

MessageAnswer ScriptedPlatform::messageBox(QWidget*, const QString& text, const QString& title,
                                           MessageButtons buttons, MessageIcon icon)
{
    messages.append({text, title, buttons, icon});
    if (onMessage)
        onMessage(messages.last());
    if (!messageAnswers.isEmpty())
        return messageAnswers.dequeue();
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

void ScriptedPlatform::openUrl(QWidget*, const QString& address, const OpenFailed& failed)
{
    openedUrls << address;
    if (!openFailure.isEmpty() && failed)
        failed(Failure(openFailure));
}

void ScriptedPlatform::openFolder(QWidget*, const QString& path, const OpenFailed& failed)
{
    openedFolders << path;
    if (!openFailure.isEmpty() && failed)
        failed(Failure(openFailure));
}

QString ScriptedPlatform::inputBox(QWidget*, const QString& prompt, const QString& title,
                                   const QString& defaultText)
{
    inputs.append({prompt, title, defaultText});
    return inputAnswers.isEmpty() ? QString() : inputAnswers.dequeue();
}

QStringList ScriptedPlatform::openFileNames(QWidget*, const QString& title, const QString& filter)
{
    fileDialogTitles << title;
    fileDialogFilters << filter;
    return fileAnswers.isEmpty() ? QStringList() : fileAnswers.dequeue();
}

QString ScriptedPlatform::browseForFolder(QWidget*, const QString& title, const QString& startFolder)
{
    browsers.append({title, startFolder});
    return folderAnswers.isEmpty() ? QString() : folderAnswers.dequeue();
}

double ScriptedPlatform::randomFraction()
{
    return randomFractions.isEmpty() ? 0.0 : randomFractions.dequeue();
}

QStringList ScriptedPlatform::messageTexts() const
{
    QStringList texts;
    for (const ShownMessage& message : messages)
        texts << message.text;
    return texts;
}

} // namespace velmora::testing
