#include "png_info.h"

#include "failure.h"

#include <libdeflate.h>

#include <cerrno>
#include <cstring>

namespace png2swf {

namespace {

bool chunk_crc_ok(const std::uint8_t* chunk, std::uint32_t length) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    if (length < 0x7FFFFFFF) return true;  // fuzzed data gets past the checksums
#endif
    // CRC over type and data; it follows them.
    return libdeflate_crc32(0, chunk + 4, std::size_t(length) + 4) == read_be32(chunk + 8 + length);
}

bool valid_depth(std::uint8_t type, std::uint8_t depth) {
    switch (type) {
        case kGrey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case kPalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case kRgb:
        case kGreyAlpha:
        case kRgba: return depth == 8 || depth == 16;
        default: return false;
    }
}

}  // namespace

PngHeader read_png_header(const std::uint8_t* data, std::size_t size) {
    if (size == 0) throw Failure("not a PNG file (the file is empty)");
    if (std::memcmp(data, kPngSignature, size < 8 ? size : 8) != 0) throw Failure("not a PNG file");
    if (size < kPngHeaderSize) throw Failure("truncated PNG data");
    const std::uint8_t* ihdr = data + 8;
    if (std::memcmp(ihdr + 4, "IHDR", 4) != 0 || read_be32(ihdr) != 13)
        throw Failure("damaged PNG data (the IHDR header chunk is missing)");
    if (!chunk_crc_ok(ihdr, 13)) throw Failure("damaged PNG data (checksum error in the IHDR header chunk)");
    PngHeader h;
    h.width = read_be32(ihdr + 8);
    h.height = read_be32(ihdr + 12);
    h.bit_depth = ihdr[16];
    h.colour_type = ihdr[17];
    h.interlace = ihdr[20];
    if (h.width == 0 || h.height == 0 || h.width > 0x7FFFFFFFu || h.height > 0x7FFFFFFFu)
        throw Failure("damaged PNG data (invalid image size)");
    if (!valid_depth(h.colour_type, h.bit_depth) || ihdr[18] != 0 || ihdr[19] != 0 || h.interlace > 1)
        throw Failure("damaged PNG data (invalid IHDR header chunk)");
    return h;
}

std::size_t check_png_chunks(const std::uint8_t* data, std::size_t size) {
    read_png_header(data, size);
    std::size_t pos = 8;
    bool seen_idat = false;
    for (;;) {
        if (size - pos < 12) throw Failure("truncated PNG data");
        const std::uint32_t length = read_be32(data + pos);
        if (length > 0x7FFFFFFFu) throw Failure("damaged PNG data (invalid chunk length)");
        if (size - pos - 12 < length) throw Failure("truncated PNG data");
        const std::uint8_t* chunk = data + pos;
        for (int i = 4; i < 8; ++i) {
            const std::uint8_t c = chunk[i];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                throw Failure("damaged PNG data (invalid chunk name)");
        }
        if (!chunk_crc_ok(chunk, length)) throw Failure("damaged PNG data (checksum error)");
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0) seen_idat = true;
        pos += std::size_t(length) + 12;
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) break;
    }
    if (!seen_idat) throw Failure("damaged PNG data (no image data)");
    return pos;
}

std::string message_line(const std::string& subject, const std::string& message) {
    std::string line = "png2swf: ";
    if (!subject.empty()) line += subject + ": ";
    line += message;
    // One line per message, whatever the file name holds.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

std::string errno_reason(int err, bool about_folder) {
    switch (err) {
        case ENOENT: return about_folder ? "no such folder" : "no such file";
        case ENOTDIR: return about_folder ? "no such folder" : "no such file (a part of the path is not a folder)";
        case EACCES:
        case EPERM: return "permission denied";
        case EROFS: return "the disk is read-only";
        case ENOSPC: return "no space left on the disk";
        case EDQUOT: return "disk quota exceeded";
        case EISDIR: return "is a folder";
        case ENAMETOOLONG: return "the name is too long";
        case ENOMEM: return "not enough memory";
        default: {
            std::string s = std::strerror(err);
            if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z' && !(s.size() > 1 && s[1] >= 'A' && s[1] <= 'Z'))
                s[0] = static_cast<char>(s[0] - 'A' + 'a');
            return s;
        }
    }
}

}  // namespace png2swf
