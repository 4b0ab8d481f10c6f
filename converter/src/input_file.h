// Reading an input file.
#pragma once

#include "bitmap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace png2swf {

// An open input file. Opened without blocking, so that a named pipe cannot stall us.
class InputFile {
public:
    // Throws Failure(path, ...) for a file that cannot be read or is not a regular file.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const struct stat& status() const { return st_; }

    // Reads up to `size` bytes from `offset` on; returns how many there were.
    std::size_t read_at(std::uint64_t offset, std::uint8_t* out, std::size_t size);
    std::size_t read_start(std::uint8_t* out, std::size_t size) { return read_at(0, out, size); }

    // The file's first `limit` bytes, or all of a shorter file, into `buffer`; returns
    // how many were read.
    std::size_t read_all(Scratch& buffer, std::uint64_t limit);

    // The length of the PNG data the file starts with: up to the end of its IEND chunk,
    // or the whole file where no IEND chunk ends it. Only chunk heads are read.
    std::uint64_t png_data_length();

private:
    std::string path_;
    int fd_ = -1;
    struct stat st_ {};
};

// "cannot read: <why>", naming a carriage return at the end of the name (a list written
// with Windows line breaks), which a message would show only as a space.
std::string cannot_read_reason(const std::string& path, int err);

}  // namespace png2swf
