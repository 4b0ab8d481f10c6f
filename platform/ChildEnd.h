#pragma once
// Telling, from the event loop, that a started child process has ended. A pidfd wakes the
// loop the moment it ends, where the kernel has them; otherwise the child is looked at every
// few milliseconds. The child is not reaped here: whoever is told reaps it (waitpid).

#include <QObject>

#include <functional>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace velmora {

// A pidfd for `pid`, or -1 where the kernel has none. The caller closes it.
int OpenPidfd(pid_t pid);

class ChildEnd final : public QObject {
public:
    // Calls `ended` once, from the event loop, when the child `pid` has ended (or is no
    // longer this process's to wait for). `pidfd` (-1 for none; it stays the caller's)
    // tells at once; without one the child is looked at every `pollMs`.
    ChildEnd(pid_t pid, int pidfd, int pollMs, std::function<void()> ended, QObject* parent = nullptr);

    // Nothing more is told.
    void stop();

private:
    void tell();
    // The child has ended but is not reaped yet, or is not this process's child any more.
    bool hasEnded() const;

    pid_t pid_;
    std::function<void()> ended_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* poll_ = nullptr;
};

} // namespace velmora
