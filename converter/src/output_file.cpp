#include "output_file.h"

#include "failure.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/sendfile.h>
#include <unistd.h>
#include <utility>

namespace png2swf {

namespace {

constexpr int kWatchedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// The named temporary file in progress, for the signal handler to remove: its folder,
// held open so that the file is found even where the folder was moved, and its name.
int g_pending_folder = -1;
char g_pending[NAME_MAX + 1];
// The signals' actions before png2swf handled them.
struct sigaction g_previous[std::size(kWatchedSignals)];

extern "C" void remove_pending_and_die(int sig) {
    if (g_pending[0] != '\0') unlinkat(g_pending_folder, g_pending, 0);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Handles the watched signals, except those ignored when png2swf started (as under
// nohup): they stay ignored. `on` false puts the earlier actions back.
void watch_signals(bool on) {
    for (std::size_t i = 0; i < std::size(kWatchedSignals); ++i) {
        if (on) {
            sigaction(kWatchedSignals[i], nullptr, &g_previous[i]);
            if (g_previous[i].sa_handler == SIG_IGN) continue;
            struct sigaction sa {};
            sa.sa_handler = remove_pending_and_die;
            sigemptyset(&sa.sa_mask);
            sigaction(kWatchedSignals[i], &sa, nullptr);
        } else {
            sigaction(kWatchedSignals[i], &g_previous[i], nullptr);
        }
    }
}

// Holds signals back for as long as it lives (or for good, after keep()): the watched
// ones, or every one that can be held except those a fault raises.
class SignalsHeld {
public:
    enum Which { kWatched, kAll };
    explicit SignalsHeld(Which which = kWatched) {
        sigset_t set;
        if (which == kAll) {
            sigfillset(&set);
            for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&set, sig);
        } else {
            sigemptyset(&set);
            for (int sig : kWatchedSignals) sigaddset(&set, sig);
        }
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() {
        if (!kept_) pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    void keep() { kept_ = true; }

private:
    sigset_t old_;
    bool kept_ = false;
};

// Errors of open(O_TMPFILE) that mean the kernel or file system has no anonymous files.
bool anonymous_files_unsupported(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

int open_anonymous(const std::string& folder) {
    return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

// Gives the anonymous file `fd` the name `dest`; returns 0 or the error number.
int link_anonymous_file(int fd, const std::string& dest) {
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, proc, AT_FDCWD, dest.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int err = errno;
    // Without /proc, linking the descriptor itself needs privileges, but may work.
    if (err == ENOENT && access("/proc/self/fd", F_OK) != 0)
        return linkat(fd, "", AT_FDCWD, dest.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    return err;
}

std::string random_suffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[8] = {};
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // Names only need to differ between attempts; a taken one is skipped.
        static unsigned counter = 0;
        const unsigned long seed = static_cast<unsigned long>(getpid()) * 7919u + counter++;
        for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
    std::string s;
    for (unsigned char b : bytes) s += kChars[b % (sizeof kChars - 1)];
    return s;
}

}  // namespace

std::string output_name(const std::string& path) { return path == "-" ? "standard output" : path; }

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)), shown_(output_name(path_)) {
    if (path_ == "-") {
        to_stdout_ = true;
        // A standard output that was closed (opened read-only in its place) takes no movie.
        const int flags = fcntl(STDOUT_FILENO, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) fail(EBADF);
        has_existing_ = fstat(STDOUT_FILENO, &existing_) == 0 && S_ISREG(existing_.st_mode);
        const char* tmp = std::getenv("TMPDIR");
        folder_ = tmp && *tmp ? tmp : "/tmp";
        fd_ = open_anonymous(folder_);
        if (fd_ < 0 && anonymous_files_unsupported(errno)) {
            if (const int err = create_named_temp()) errno = err;
            else remove_named_temp();  // anonymous from now on
        }
        if (fd_ < 0)
            throw Failure(shown_, "cannot make a temporary file in " + folder_ + ": " + errno_reason(errno, errno == ENOENT));
        return;
    }
    if (path_.back() == '/') throw Failure(shown_, "cannot write: not a file name");
    // Through a symbolic link, the file it points to is replaced and the link kept.
    struct stat st {};
    if (lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path_.c_str(), nullptr)) {
            path_ = real;
            std::free(real);
        }
    }
    if (stat(path_.c_str(), &existing_) == 0) {
        if (S_ISDIR(existing_.st_mode)) throw Failure(shown_, "cannot write: is a folder");
        // Never replace a device, pipe or socket.
        if (!S_ISREG(existing_.st_mode)) throw Failure(shown_, "cannot write: not a regular file");
        if (access(path_.c_str(), W_OK) != 0) fail(errno);
        has_existing_ = true;
    }
    const std::size_t slash = path_.rfind('/');
    folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    // The name is only used at the end; a name the folder cannot hold must fail now.
    const long name_max = pathconf(folder_.c_str(), _PC_NAME_MAX);
    if (path_.size() >= PATH_MAX || (name_max > 0 && name.size() > static_cast<std::size_t>(name_max)))
        fail(ENAMETOOLONG);

    fd_ = open_anonymous(folder_);
    if (fd_ < 0) {
        if (!anonymous_files_unsupported(errno)) fail(errno);
        if (const int err = create_named_temp()) fail(err);
    }
    // Same permissions as a file the user creates, or as the file being replaced.
    mode_t mode;
    if (has_existing_) {
        mode = existing_.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd_, mode);
}

int AtomicFile::create_named_temp() {
    // Everything is done relative to the folder, so that the file is removed, and never
    // left behind, even where the folder is moved meanwhile.
    folder_fd_ = open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd_ < 0) return errno;
    SignalsHeld held;
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        temp_ = ".png2swf-" + random_suffix();
        fd_ = openat(folder_fd_, temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        err = fd_ < 0 ? errno : 0;
    }
    if (err != 0) {
        temp_.clear();
        return err;
    }
    g_pending_folder = folder_fd_;
    std::memcpy(g_pending, temp_.c_str(), temp_.size() + 1);
    watch_signals(true);
    return 0;
}

void AtomicFile::remove_named_temp() {
    SignalsHeld held;
    unlinkat(folder_fd_, temp_.c_str(), 0);
    temp_.clear();
    g_pending[0] = '\0';
    watch_signals(false);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !temp_.empty()) remove_named_temp();
    if (folder_fd_ >= 0) close(folder_fd_);
}

bool AtomicFile::replaces(const struct stat& input) const {
    return has_existing_ && input.st_dev == existing_.st_dev && input.st_ino == existing_.st_ino;
}

void AtomicFile::fail(int err) const {
    throw Failure(shown_, "cannot write: " + errno_reason(err, err == ENOENT || err == ENOTDIR));
}

void AtomicFile::fail_to_build(int err) const {
    // For standard output, the movie is built in the temporary folder: that is what is full.
    if (to_stdout_) throw Failure(shown_, "cannot write to the temporary folder " + folder_ + ": " + errno_reason(err));
    fail(err);
}

void AtomicFile::write(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail_to_build(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    size_ += size;
}

void AtomicFile::write_at(std::uint64_t offset, const void* data, std::size_t size) {
    const ssize_t n = pwrite(fd_, data, size, static_cast<off_t>(offset));
    if (n < 0) fail_to_build(errno);
    if (static_cast<std::size_t>(n) != size) fail_to_build(EIO);
}

void AtomicFile::commit() {
    // No fsync: the movie appears whole or not at all for every reader, and ext4
    // (auto_da_alloc) flushes a file renamed over another before the rename itself.
    // Syncing hundreds of megabytes would often double the conversion time.
    if (to_stdout_) {
        // Copied out while signals still end the run: a reader that stalls must not
        // make png2swf unstoppable.
        copy_to_stdout();
        committed_ = true;
        close(std::exchange(fd_, -1));
        return;
    }
    // Every signal that can wait waits from here on: one that arrived while the movie
    // takes its name must neither stop that half way nor report a failure over a movie
    // that is in place. Once it is, they stay held, and the run ends with success.
    SignalsHeld held(SignalsHeld::kAll);
    if (temp_.empty()) {
        link_anonymous();
        close(std::exchange(fd_, -1));
    } else {
        if (close(std::exchange(fd_, -1)) != 0) fail(errno);
        if (renameat(folder_fd_, temp_.c_str(), AT_FDCWD, path_.c_str()) != 0) fail(errno);
        g_pending[0] = '\0';
        watch_signals(false);
    }
    committed_ = true;
    held.keep();
}

void AtomicFile::link_anonymous() {
    // A new file gets its name directly, in one step.
    int err = has_existing_ ? EEXIST : link_anonymous_file(fd_, path_);
    if (err == 0) return;
    if (err != EEXIST) fail(err);
    // linkat cannot replace a file: link to a fresh name next to it and rename that over
    // it. Signals wait meanwhile, so that the fresh name cannot be left behind.
    SignalsHeld held;
    std::string temp;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        temp = folder_ + "/.png2swf-" + random_suffix();
        err = link_anonymous_file(fd_, temp);
    }
    if (err != 0) fail(err);
    if (rename(temp.c_str(), path_.c_str()) != 0) {
        err = errno;
        unlink(temp.c_str());
        fail(err);
    }
}

void AtomicFile::copy_to_stdout() {
    off_t offset = 0;
    const auto total = static_cast<off_t>(size_);
    while (offset < total) {
        const ssize_t n = sendfile(STDOUT_FILENO, fd_, &offset, static_cast<std::size_t>(total - offset));
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EINVAL || errno == ENOSYS)) break;  // copied below instead
        fail(n < 0 ? errno : EIO);
    }
    char buf[1 << 16];
    while (offset < total) {
        const ssize_t got = pread(fd_, buf, sizeof buf, offset);
        if (got <= 0) fail(got < 0 ? errno : EIO);
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::write(STDOUT_FILENO, buf + done, static_cast<std::size_t>(got - done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) fail(errno);
            done += n;
        }
        offset += got;
    }
}

}  // namespace png2swf
