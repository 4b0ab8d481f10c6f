#include "input_file.h"

#include "failure.h"
#include "png_info.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace png2swf {

std::string cannot_read_reason(const std::string& path, int err) {
    std::string reason = "cannot read: " + errno_reason(err);
    if (!path.empty() && path.back() == '\r') reason += " (the name ends with a carriage return)";
    return reason;
}

InputFile::InputFile(const std::string& path) : path_(path) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) throw Failure(path, cannot_read_reason(path, errno));
    if (fstat(fd_, &st_) != 0) throw Failure(path, cannot_read_reason(path, errno));
    if (S_ISDIR(st_.st_mode)) throw Failure(path, "is a folder, not a PNG file");
    if (!S_ISREG(st_.st_mode)) throw Failure(path, "not a regular file");
}

InputFile::~InputFile() { close(fd_); }

std::size_t InputFile::read_at(std::uint64_t offset, std::uint8_t* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd_, out + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw Failure(path_, cannot_read_reason(path_, errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::size_t InputFile::read_all(Scratch& buffer, std::uint64_t limit) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(limit, static_cast<std::uint64_t>(st_.st_size)));
    std::uint8_t* data = buffer.get(size ? size : 1);
    if (!data) throw Failure(path_, "not enough memory to read the file");
    return read_at(0, data, size);
}

std::uint64_t InputFile::png_data_length() {
    const auto file_size = static_cast<std::uint64_t>(st_.st_size);
    // Chunk heads are read in blocks, so that many small chunks take few reads.
    std::uint8_t block[1 << 16];
    std::uint64_t block_start = 0;
    std::size_t block_size = 0;
    std::uint64_t pos = 8;  // after the signature
    while (pos + 12 <= file_size) {
        if (pos < block_start || pos + 8 > block_start + block_size) {
            block_start = pos;
            block_size = read_at(pos, block, sizeof block);
            if (block_size < 8) break;
        }
        const std::uint8_t* head = block + (pos - block_start);
        const std::uint32_t length = read_be32(head);
        if (length > 0x7FFFFFFFu) break;
        pos += std::uint64_t(length) + 12;
        if (std::memcmp(head + 4, "IEND", 4) == 0) return std::min(pos, file_size);
    }
    return file_size;
}

}  // namespace png2swf
