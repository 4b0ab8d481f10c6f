#include "QtPlatform.h"

#include "DesktopOpener.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTime>
#include <QUrl>

namespace velmora {

namespace {
// Message texts hold bare carriage returns as line breaks.
QString forDisplay(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
} // namespace

MessageAnswer QtPlatform::messageBox(QWidget* owner, const QString& text, const QString& title,
                                     MessageButtons buttons, MessageIcon icon)
{
    QMessageBox box(icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    title, forDisplay(text),
                    buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                     : QMessageBox::Ok,
                    owner);
    box.setWindowModality(Qt::ApplicationModal);
    switch (box.exec()) {
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return MessageAnswer::Ok;
    }
}

QString QtPlatform::inputBox(QWidget* owner, const QString& prompt, const QString& title,
                             const QString& defaultText)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(owner, title, forDisplay(prompt), QLineEdit::Normal,
                                                 defaultText, &ok);
    return ok ? answer : QString();
}

QStringList QtPlatform::openFileNames(QWidget* owner, const QString& title, const QString& filter)
{
    return QFileDialog::getOpenFileNames(owner, title, QString(), filter);
}

QString QtPlatform::browseForFolder(QWidget* owner, const QString& title, const QString& startFolder)
{
    const QString start = !startFolder.isEmpty() && QDir(startFolder).exists() ? startFolder : QString();
    QString chosen = QFileDialog::getExistingDirectory(owner, title, start, QFileDialog::ShowDirsOnly);
    while (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/')))
        chosen.chop(1);
    return chosen;
}

void QtPlatform::openUrl(QWidget* owner, const QString& address, const OpenFailed& failed)
{
    OpenWithDesktop(QUrl(address), owner, failed);
}

void QtPlatform::openFolder(QWidget* owner, const QString& path, const OpenFailed& failed)
{
    OpenWithDesktop(QUrl::fromLocalFile(path), owner, failed);
}

int QtPlatform::secondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

void QtPlatform::seedRandom(unsigned seed)
{
    random_.seed(seed);
}

double QtPlatform::randomFraction()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

} // namespace velmora
