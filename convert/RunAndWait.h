#pragma once
// Starting one child program and waiting for it while the window stays responsive.
//
// RunAndWait starts the program from its argument vector (no shell, so no file name can
// change what runs) with stdin on /dev/null (or a file the caller gives), stdout on
// /dev/null and stderr captured, then waits in
// a nested event loop: the window handles every event as it comes, a tick every 100 ms
// counts the cycles, and the loop wakes the moment the child ends. While it waits it
// keeps the progress bar informed: from cycle 50 on the bar's text gets a
// "Please wait.. " count, and every 150 cycles the bar's value creeps towards the next
// file's share. The child is signalled only when the caller asks (ChildRun::terminate):
// when the program ends during a wait, the child runs on by itself.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

class ProgressBar;

// Window styles. There are no child windows here: every style runs the child without
// one; the number is only checked and kept.
inline constexpr int HiddenWindow = 0;
inline constexpr int MinimizedNoFocusWindow = 6;

// Added to a start error's number to form the result of a child that could not start.
inline constexpr int ObjectErrorBase = -2147221504;

// The result of a child that was killed by a signal: 128 + the signal's number, as
// shells report it (so never 0).
inline constexpr int SignalExitBase = 128;

// How much of the child's error output is kept; the rest is read and dropped.
inline constexpr int ErrorOutputLimit = 4096;

// What a caller may learn and tune beyond the result.
struct ChildRun {
    // Filled in: the first ErrorOutputLimit bytes the child wrote to its stderr, and
    // whether it wrote more than that.
    QByteArray errorOutput;
    bool errorOutputCut = false;

    // The length of one cycle. The child's end is seen at once; it ends the cycle
    // in hand early.
    int pollIntervalMs = 100;
    // Called at the end of every cycle with the cycle's number (1, 2, ...), after the
    // bar was updated.
    std::function<void(int cycle)> cycleDone;
    // An open file to give the child as its standard input, read from its current
    // offset; -1 for /dev/null.
    int standardInput = -1;

    // While RunAndWait waits on this run: sends the child SIGTERM and returns true.
    // Returns false when no child of this run is running (before, after, or once it
    // has ended).
    bool terminate();

    // Kept by RunAndWait for terminate(): the running child, -1 for none.
    int childPid = -1;
    int childPidfd = -1;
};

// Starts program with arguments and waits until it ends. Needs the application object:
// the wait is an event loop.
//
// windowStyle: 0 to 6; any other value means 6. progressBar: nullptr for no bar updates.
// startText, startValue: the bar's text and whole value at the call; count: the number
// of list entries (0 leaves the bar's value alone).
//
// Returns the child's exit code (SignalExitBase + the signal when a signal ended it),
// or, when it cannot be started, the start error's number + ObjectErrorBase, without
// touching the bar. Start errors: 53 "File not found" (ENOENT, ENOTDIR), 70 "Permission
// denied" (EACCES, EPERM), 7 "Out of memory" (ENOMEM, EAGAIN), error::CommandTooLong
// "the list is too long for one command" (E2BIG), 5 "Invalid procedure call or argument"
// for an empty program and anything else.
int RunAndWait(const QString& program, const QStringList& arguments,
               int windowStyle = MinimizedNoFocusWindow, ProgressBar* progressBar = nullptr,
               const QString& startText = QString(), int startValue = 0, int count = 0,
               ChildRun* run = nullptr);

// For a result that says the child could not be started, the start error's description
// ("File not found", ...); "" for any other result.
QString StartErrorDescription(int result);

// The first non-empty line of a child's error output, without its line end and
// surrounding blanks; "" when there is none.
QString FirstErrorLine(const QByteArray& errorOutput);

} // namespace velmora
