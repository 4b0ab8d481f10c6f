#pragma once
// The outside world as the window program sees it: modal boxes and dialogs, the
// desktop's browser and file manager, the clock and the random draw. The window
// talks only to this interface; QtPlatform is the real one, tests pass a scripted one.

#include "Failure.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace velmora {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Exclamation };
enum class MessageAnswer { Ok, Yes, No };

// Called with the reason when the desktop could not open an address or folder.
using OpenFailed = std::function<void(const Failure& failure)>;

class Platform {
public:
    virtual ~Platform() = default;

    // Modal message box. Texts keep "\r" line breaks; the implementation shows them.
    virtual MessageAnswer messageBox(QWidget* owner, const QString& text, const QString& title,
                                     MessageButtons buttons, MessageIcon icon) = 0;
    // Modal one-line input box; "" on cancel.
    virtual QString inputBox(QWidget* owner, const QString& prompt, const QString& title,
                             const QString& defaultText) = 0;
    // Modal open-file dialog with multiple selection; full paths in the dialog's order,
    // an empty list on cancel.
    virtual QStringList openFileNames(QWidget* owner, const QString& title,
                                      const QString& filter) = 0;
    // Modal folders-only chooser starting at startFolder (its own default when that is
    // empty or missing); the chosen folder without a trailing "/" (the root keeps it),
    // "" on cancel.
    virtual QString browseForFolder(QWidget* owner, const QString& title,
                                    const QString& startFolder) = 0;
    // Hands a web address or a local folder to the desktop and returns at once; nothing
    // waits for the program that opens it, and the window goes on taking input. When the
    // desktop cannot open it (no opener installed, no browser or file manager set up),
    // `failed` is called with the reason, at once or later as an event, but not after
    // `owner` is gone.
    virtual void openUrl(QWidget* owner, const QString& address, const OpenFailed& failed) = 0;
    virtual void openFolder(QWidget* owner, const QString& path, const OpenFailed& failed) = 0;
    // Seconds since midnight, local time.
    virtual int secondsSinceMidnight() = 0;
    // The random draw: seed it, then take fractions in [0, 1).
    virtual void seedRandom(unsigned seed) = 0;
    virtual double randomFraction() = 0;
};

} // namespace velmora
