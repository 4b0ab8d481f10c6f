#include "input_list.h"

#include "failure.h"
#include "options.h"

#include <cerrno>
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

std::string read_whole(int fd, const std::string& shown) {
    std::string data;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw UsageError{shown, "cannot read the list: " + errno_reason(errno)};
        }
        if (n == 0) return data;
        data.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::vector<std::string> split_input_list(std::string_view data, bool null_separated, const std::string& shown_name) {
    const char separator = null_separated ? '\0' : '\n';
    std::vector<std::string> paths;
    std::size_t line = 0;
    while (!data.empty()) {
        ++line;
        const std::size_t end = data.find(separator);
        const std::string_view path = data.substr(0, end);
        data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
        const std::string subject = shown_name + ":" + std::to_string(line);
        if (path.empty()) throw UsageError{subject, "empty path"};
        if (!null_separated) {
            if (path.find('\0') != std::string_view::npos)
                throw UsageError{subject, "a NUL byte in a line (a NUL-separated list needs -0)"};
            if (!valid_utf8(path))
                throw UsageError{subject, "not valid UTF-8 text (a NUL-separated list with -0 takes any bytes)"};
        }
        paths.emplace_back(path);
    }
    return paths;
}

std::vector<std::string> read_input_list(const std::string& name, bool null_separated) {
    if (name == "-") return split_input_list(read_whole(STDIN_FILENO, "standard input"), null_separated, "standard input");
    const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw UsageError{name, "cannot read the list: " + errno_reason(errno)};
    std::string data;
    try {
        data = read_whole(fd, name);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    return split_input_list(data, null_separated, name);
}

}  // namespace png2swf
