// What the converter learns from a PNG file without decoding its pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace png2swf {

enum PngColourType : std::uint8_t {
    kGrey = 0,
    kRgb = 2,
    kPalette = 3,
    kGreyAlpha = 4,
    kRgba = 6,
};

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t bit_depth = 0;
    std::uint8_t colour_type = 0;
    std::uint8_t interlace = 0;
};

// The eight bytes every PNG file starts with.
inline constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// A 32-bit number as PNG stores it (most significant byte first): chunk lengths, sizes.
inline std::uint32_t read_be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Bytes of the signature plus the IHDR chunk: all that read_png_header needs.
inline constexpr std::size_t kPngHeaderSize = 8 + 8 + 13 + 4;

// Checks the signature and IHDR (fields and CRC) in the first `size` bytes of a file.
// Throws Failure (without subject) with a reason a user understands.
PngHeader read_png_header(const std::uint8_t* data, std::size_t size);

// Walks every chunk of a whole PNG file and checks its framing and CRC, that IDAT is
// present and that IEND ends the data, without decompressing anything. Returns the
// length of the PNG data up to the end of IEND; bytes after it are not part of the
// image. Throws Failure.
std::size_t check_png_chunks(const std::uint8_t* data, std::size_t size);

}  // namespace png2swf
