#include "ChildEnd.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora {

int OpenPidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    Q_UNUSED(pid);
    return -1;
#endif
}

ChildEnd::ChildEnd(pid_t pid, int pidfd, int pollMs, std::function<void()> ended, QObject* parent)
    : QObject(parent), pid_(pid), ended_(std::move(ended))
{
    if (pidfd >= 0) {
        notifier_ = new QSocketNotifier(pidfd, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &ChildEnd::tell);
    } else {
        poll_ = new QTimer(this);
        poll_->setInterval(pollMs);
        connect(poll_, &QTimer::timeout, this, [this] {
            if (hasEnded())
                tell();
        });
        poll_->start();
    }
}

void ChildEnd::stop()
{
    if (notifier_)
        notifier_->setEnabled(false);
    if (poll_)
        poll_->stop();
}

void ChildEnd::tell()
{
    stop();
    if (ended_)
        ended_();
}

bool ChildEnd::hasEnded() const
{
    siginfo_t info{};
    if (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno == ECHILD;
    return info.si_pid == pid_;
}

} // namespace velmora
