#include "input_list.h"

#include "failure.h"
#include "options.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace png2swf {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 if there is none
// (overlong forms, surrogates and code points beyond U+10FFFF are not well formed).
std::size_t utf8_sequence(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c == 0xE0) n = 3, lo = 0xA0;
    else if (c == 0xED) n = 3, hi = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) n = 3;
    else if (c == 0xF0) n = 4, lo = 0x90;
    else if (c == 0xF4) n = 4, hi = 0x8F;
    else if (c >= 0xF1 && c <= 0xF3) n = 4;
    else return 0;
    if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

bool valid_utf8(std::string_view s) {
    while (!s.empty()) {
        const std::size_t n = utf8_sequence(s);
        if (n == 0) return false;
        s.remove_prefix(n);
    }
    return true;
}

// Splits a list into paths as it comes in, keeping only the line in hand besides the
// paths, and stops taking them after `most` + 1: neither a huge list nor a huge line is
// ever held whole.
class ListSplitter {
public:
    ListSplitter(bool null_separated, const std::string& shown_name, std::size_t most)
        : separator_(null_separated ? '\0' : '\n'), shown_(shown_name), most_(most) {}

    // Takes the next part of the list; false once it holds more than `most` paths.
    bool add(std::string_view data) {
        while (!data.empty() && !full()) {
            const std::size_t end = data.find(separator_);
            const std::string_view part = data.substr(0, end);
            if (partial_.size() + part.size() >= PATH_MAX) throw bad(line_ + 1, "the path is too long");
            partial_.append(part);
            if (end == std::string_view::npos) return true;
            data.remove_prefix(end + 1);
            take();
        }
        return !full();
    }

    // The end of the list: its last path needs no separator.
    std::vector<std::string> finish() {
        if (!partial_.empty() && !full()) take();
        return std::move(paths_);
    }

private:
    bool full() const { return paths_.size() > most_; }

    UsageError bad(std::size_t line, const char* reason) const {
        return UsageError{shown_ + ":" + std::to_string(line), reason};
    }

    void take() {
        ++line_;
        if (partial_.empty()) throw bad(line_, "empty path");
        if (separator_ == '\n') {
            if (partial_.find('\0') != std::string::npos)
                throw bad(line_, "a NUL byte in a line (a NUL-separated list needs -0)");
            if (!valid_utf8(partial_)) throw bad(line_, "not valid UTF-8 text (a NUL-separated list with -0 takes any bytes)");
        }
        paths_.push_back(std::move(partial_));
        partial_.clear();
    }

    const char separator_;
    const std::string shown_;
    const std::size_t most_;
    std::vector<std::string> paths_;
    std::string partial_;  // the path in hand, without its separator
    std::size_t line_ = 0;
};

std::vector<std::string> read_list(int fd, bool null_separated, const std::string& shown, std::size_t most) {
    ListSplitter splitter(null_separated, shown, most);
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw UsageError{shown, "cannot read the list: " + errno_reason(errno)};
        }
        if (n == 0 || !splitter.add(std::string_view(buf, static_cast<std::size_t>(n)))) return splitter.finish();
    }
}

}  // namespace

std::vector<std::string> split_input_list(std::string_view data, bool null_separated, const std::string& shown_name) {
    ListSplitter splitter(null_separated, shown_name, SIZE_MAX - 1);
    splitter.add(data);
    return splitter.finish();
}

std::vector<std::string> read_input_list(const std::string& name, bool null_separated, std::size_t most) {
    if (name == "-") return read_list(STDIN_FILENO, null_separated, "standard input", most);
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw UsageError{name, "cannot read the list: " + errno_reason(errno)};
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    return read_list(fd, null_separated, name, most);
}

}  // namespace png2swf
