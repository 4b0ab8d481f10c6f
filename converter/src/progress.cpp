#include "progress.h"

#include <cstdio>
#include <unistd.h>

namespace png2swf {

namespace {

void write_all(int fd, const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, text, size);
        if (n <= 0) return;  // progress is not worth an error
        text += n;
        size -= static_cast<std::size_t>(n);
    }
}

}  // namespace

ProgressLine::ProgressLine(int fd) : start_(std::chrono::steady_clock::now()) {
    if (fd >= 0 && isatty(fd)) fd_ = fd;
}

void ProgressLine::show(std::size_t done, std::size_t total) {
    if (fd_ < 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && done < total && now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - start_).count();
    char line[128];
    // Carriage return to the start of the line, the text, then erase what is left of a longer one.
    const int n = std::snprintf(line, sizeof line, "\rpng2swf: image %zu of %zu, %lld:%02lld elapsed\033[K", done,
                                total, static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
    write_all(fd_, line, static_cast<std::size_t>(n));
    shown_ = true;
}

void ProgressLine::clear() {
    if (!shown_) return;
    write_all(fd_, "\r\033[K", 4);
    shown_ = false;
}

}  // namespace png2swf
