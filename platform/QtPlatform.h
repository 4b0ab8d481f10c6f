#pragma once
#include "Platform.h"

#include <random>

namespace velmora {

// The real platform: Qt's dialogs, the desktop's xdg-open, the system clock.
class QtPlatform final : public Platform {
public:
    MessageAnswer messageBox(QWidget* owner, const QString& text, const QString& title,
                             MessageButtons buttons, MessageIcon icon) override;
    QString inputBox(QWidget* owner, const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QStringList openFileNames(QWidget* owner, const QString& title, const QString& filter) override;
    QString browseForFolder(QWidget* owner, const QString& title, const QString& startFolder) override;
    void openUrl(QWidget* owner, const QString& address, const OpenFailed& failed) override;
    void openFolder(QWidget* owner, const QString& path, const OpenFailed& failed) override;
    int secondsSinceMidnight() override;
    void seedRandom(unsigned seed) override;
    double randomFraction() override;

private:
    std::mt19937 random_;
};

} // namespace velmora
