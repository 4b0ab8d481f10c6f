// Progress on one line of a terminal: "png2swf: image 12 of 300, 0:04 elapsed".
#pragma once

#include <chrono>
#include <cstddef>

namespace png2swf {

class ProgressLine {
public:
    // Shows nothing unless `fd` is a terminal (-1: never).
    explicit ProgressLine(int fd);
    // Rewrites the line, at most a few times a second except for the last image.
    void show(std::size_t done, std::size_t total);
    // Erases the line, before another message and at the end.
    void clear();

private:
    int fd_ = -1;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace png2swf
