#include "output_file.h"

#include "failure.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace png2swf {

namespace {

// The temporary file of the movie in progress, for the signal handler to remove.
char g_pending[4096];

extern "C" void remove_pending_and_die(int sig) {
    if (g_pending[0] != '\0') unlink(g_pending);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void watch_signals(bool on) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction sa {};
        sa.sa_handler = on ? remove_pending_and_die : SIG_DFL;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

void block_signals(bool block, sigset_t* old) {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&set, sig);
    pthread_sigmask(block ? SIG_BLOCK : SIG_SETMASK, block ? &set : old, block ? old : nullptr);
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    struct stat st {};
    const std::string shown = path_;  // messages name the file as the user gave it
    if (path_.back() == '/') throw Failure(shown, "cannot write: not a file name");
    // Through a symbolic link, the file it points to is replaced and the link kept.
    if (lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path_.c_str(), nullptr)) {
            path_ = real;
            std::free(real);
        }
    }
    if (stat(path_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw Failure(shown, "cannot write: is a folder");
        // Never rename over a device, pipe or socket.
        if (!S_ISREG(st.st_mode)) throw Failure(shown, "cannot write: not a regular file");
        if (access(path_.c_str(), W_OK) != 0) throw Failure(shown, "cannot write: " + errno_reason(errno));
    }
    shown_ = shown;
    const std::size_t slash = path_.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path_.substr(0, slash + 1);
    temp_ = dir + (slash == std::string::npos ? "/" : "") + ".png2swf-XXXXXX";
    if (temp_.size() >= sizeof g_pending) throw Failure(shown_, "cannot write: the name is too long");

    sigset_t old;
    block_signals(true, &old);
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    const int err = errno;
    if (fd_ >= 0) {
        std::memcpy(g_pending, temp_.c_str(), temp_.size() + 1);
        watch_signals(true);
    }
    block_signals(false, &old);
    if (fd_ < 0) {
        temp_.clear();
        fail(err);
    }
    // Same permissions as a file the user creates, or as the file being replaced.
    mode_t mode;
    if (stat(path_.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd_, mode);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !temp_.empty()) {
        sigset_t old;
        block_signals(true, &old);
        unlink(temp_.c_str());
        g_pending[0] = '\0';
        watch_signals(false);
        block_signals(false, &old);
    }
}

void AtomicFile::fail(int err) const {
    throw Failure(shown_, "cannot write: " + errno_reason(err, err == ENOENT || err == ENOTDIR));
}

void AtomicFile::write(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    size_ += size;
}

void AtomicFile::write_at(std::uint64_t offset, const void* data, std::size_t size) {
    const ssize_t n = pwrite(fd_, data, size, static_cast<off_t>(offset));
    if (n < 0) fail(errno);
    if (static_cast<std::size_t>(n) != size) fail(EIO);
}

void AtomicFile::commit() {
    // No fsync: the rename makes the movie appear whole or not at all for every reader,
    // and ext4 (auto_da_alloc) flushes a file renamed over another before the rename
    // itself. Syncing hundreds of megabytes would often double the conversion time.
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) fail(errno);
    sigset_t old;
    block_signals(true, &old);
    const int rc = rename(temp_.c_str(), path_.c_str());
    const int err = errno;
    if (rc == 0) {
        committed_ = true;
        g_pending[0] = '\0';
        watch_signals(false);
    }
    block_signals(false, &old);
    if (rc != 0) fail(err);
}

}  // namespace png2swf
