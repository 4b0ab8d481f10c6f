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

// The named temporary file in progress, for the signal handler to remove.
char g_pending[PATH_MAX];
// The signals' actions before png2swf handled them.
struct sigaction g_previous[std::size(kWatchedSignals)];

extern "C" void remove_pending_and_die(int sig) {
    if (g_pending[0] != '\0') unlink(g_pending);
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

// Holds the watched signals back for as long as it lives.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : kWatchedSignals) sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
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
        has_existing_ = fstat(STDOUT_FILENO, &existing_) == 0 && S_ISREG(existing_.st_mode);
        const char* tmp = std::getenv("TMPDIR");
        folder_ = tmp && *tmp ? tmp : "/tmp";
        fd_ = open_anonymous(folder_);
        if (fd_ < 0 && anonymous_files_unsupported(errno)) {
            create_named_temp();
            unlink(temp_.c_str());  // anonymous from now on
            temp_.clear();
            g_pending[0] = '\0';
            watch_signals(false);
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
        create_named_temp();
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

void AtomicFile::create_named_temp() {
    temp_ = folder_ + "/.png2swf-XXXXXX";
    if (temp_.size() >= sizeof g_pending) fail(ENAMETOOLONG);
    SignalsHeld held;
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
    const int err = errno;
    if (fd_ < 0) {
        temp_.clear();
        fail(err);
    }
    std::memcpy(g_pending, temp_.c_str(), temp_.size() + 1);
    watch_signals(true);
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !temp_.empty()) {
        SignalsHeld held;
        unlink(temp_.c_str());
        g_pending[0] = '\0';
        watch_signals(false);
    }
}

bool AtomicFile::replaces(const struct stat& input) const {
    return has_existing_ && input.st_dev == existing_.st_dev && input.st_ino == existing_.st_ino;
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
    // No fsync: the movie appears whole or not at all for every reader, and ext4
    // (auto_da_alloc) flushes a file renamed over another before the rename itself.
    // Syncing hundreds of megabytes would often double the conversion time.
    if (to_stdout_) {
        copy_to_stdout();
    } else if (temp_.empty()) {
        link_anonymous();
    } else {
        const int fd = std::exchange(fd_, -1);
        if (close(fd) != 0) fail(errno);
        SignalsHeld held;
        if (rename(temp_.c_str(), path_.c_str()) != 0) fail(errno);
        committed_ = true;
        g_pending[0] = '\0';
        watch_signals(false);
        return;
    }
    committed_ = true;
    const int fd = std::exchange(fd_, -1);
    close(fd);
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
