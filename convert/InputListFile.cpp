#include "InputListFile.h"

#include "Failure.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace velmora {

namespace {

// An anonymous file: a memory file where the kernel has them, otherwise a file made and
// unlinked at once in the temporary folder (mode 0600, O_EXCL). -1 with errno set.
int anonymousFile()
{
    const int memory = ::memfd_create("velmora-inputs", MFD_CLOEXEC);
    if (memory >= 0)
        return memory;
    QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/velmora-inputs-XXXXXX"));
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.constData());
    return fd;
}

} // namespace

InputListFile::InputListFile(const QByteArray& nulSeparated)
    : fd_(anonymousFile())
{
    if (fd_ < 0)
        throw Failure(QStringLiteral("Cannot create the list of images: ") + qt_error_string(errno));
    int error = 0;
    for (qsizetype written = 0; error == 0 && written < nulSeparated.size();) {
        const ssize_t n = ::write(fd_, nulSeparated.constData() + written, size_t(nulSeparated.size() - written));
        if (n > 0)
            written += n;
        else if (n == 0 || errno != EINTR)
            error = n == 0 ? ENOSPC : errno;
    }
    if (error == 0 && ::lseek(fd_, 0, SEEK_SET) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd_);
        throw Failure(QStringLiteral("Cannot write the list of images: ") + qt_error_string(error));
    }
}

InputListFile::~InputListFile()
{
    ::close(fd_);
}

} // namespace velmora
