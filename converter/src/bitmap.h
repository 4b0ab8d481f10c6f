// Turning decoded pixels into the zlib data of a DefineBitsLossless(2) tag.
#pragma once

#include "png_decode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

struct libdeflate_compressor;

namespace png2swf {

// Compression levels, chosen per bitmap from how well a sample of it compresses
// (measured with bench/converter.sh on synthetic, photo-like and noise frames):
//  - data that compresses less than 2:1 (noise, grainy photos): level 1 is the fastest
//    and within 0.1 % of level 4's size (noise: smaller than every higher level);
//  - photo-like data (under 4:1): level 4 takes about 60 % of level 6's time for 3 % more;
//  - graphics: level 5 is as small as 6 on such data and somewhat faster.
inline constexpr int kLevelNoise = 1;
inline constexpr int kLevelPhoto = 4;
inline constexpr int kLevelGraphics = 5;
// PNG rows of graphics, filtered, pack 9 % smaller at level 8 than at 5 (a 1280x720
// smooth picture: 712 KB against 783 KB), in twice the time, still under ffmpeg's.
inline constexpr int kLevelFilteredGraphics = 8;
inline constexpr int kAdaptiveLevel = 0;
// Samples that compress at least this well (see Deflater::sample_ratio) are graphics.
inline constexpr double kGraphicsRatio = 4;

// Memory reused from one image to the next: it grows to the largest need and stays.
class Scratch {
public:
    Scratch() = default;
    Scratch(Scratch&& other) noexcept { *this = std::move(other); }
    Scratch& operator=(Scratch&& other) noexcept {
        data_ = std::move(other.data_);
        capacity_ = std::exchange(other.capacity_, 0);
        return *this;
    }

    // At least `size` bytes (contents not kept when it grows); null when out of memory.
    std::uint8_t* get(std::size_t size);
    std::uint8_t* data() const { return data_.get(); }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;
};

// libdeflate compressors for one thread (not shareable between threads), with the
// thread's scratch memory for encoding.
class Deflater {
public:
    // `level` 1..12 fixes the level; kAdaptiveLevel picks one per call.
    explicit Deflater(int level = kAdaptiveLevel);
    ~Deflater();
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Writes a zlib stream of `data` into `out` (grown as needed) from offset `before` on,
    // leaving room for `after` more bytes behind it; returns its length.
    // `level`: as the constructor's, for this call (kAdaptiveLevel: as constructed).
    std::size_t zlib(const std::uint8_t* data, std::size_t size, Scratch& out, int level = kAdaptiveLevel,
                     std::size_t before = 0, std::size_t after = 0);

    // The level zlib() uses for `data`.
    int level_for(const std::uint8_t* data, std::size_t size);
    // The level for filtered PNG rows: as level_for, but kLevelFilteredGraphics for graphics.
    int level_for_filtered(const std::uint8_t* data, std::size_t size);

    // How well samples of `data` compress at the fastest level (input / output).
    double sample_ratio(const std::uint8_t* data, std::size_t size);

    Scratch& mapped_scratch() { return mapped_; }

private:
    libdeflate_compressor* compressor(int level);
    // The level for data whose samples compress `ratio`:1 (see sample_ratio).
    int level_for_ratio(double ratio) const;

    Scratch mapped_;
    int fixed_level_;
    libdeflate_compressor* by_level_[13] = {};
};

struct LosslessBitmap {
    bool with_alpha = false;       // DefineBitsLossless2 (premultiplied) rather than DefineBitsLossless
    std::uint8_t format = 5;       // 3: colour-mapped, 5: 32 bits per pixel
    unsigned table_entries = 0;    // format 3 only: 1..256
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Scratch zlib_data;
    std::size_t zlib_size = 0;
};

// Images with at most this many pixels and at most 256 colours are compressed in both
// formats and the smaller kept; larger ones take the colour-mapped format directly, which
// is the smaller one in practice (a quarter of the raw data, the same matches).
inline constexpr std::size_t kTryBothFormatsPixels = 1u << 16;

// Encodes `image`, reusing (and clobbering) its pixel buffer; `output` is memory that may
// be reused for the compressed data.
LosslessBitmap encode_lossless(RgbaImage& image, Deflater& deflater,
                               std::size_t try_both_pixels = kTryBothFormatsPixels, Scratch output = {});

// The uncompressed data of the tag: colour table and padded index rows (format 3) when
// there are at most 256 colours, else 32-bit pixels (format 5, converted in place).
// Transparent images are premultiplied first.
struct RawBitmap {
    bool with_alpha = false;
    std::uint8_t format = 5;
    unsigned table_entries = 0;
    std::unique_ptr<std::uint8_t[]> owned;  // format 3 buffer unless scratch memory was given;
                                            // format 5 lives in the image
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};
RawBitmap raw_bitmap(RgbaImage& image, Scratch* scratch = nullptr);

// An image of at most 256 colours as a colour table and index rows, built in one buffer:
// the table lies right in front of the rows.
struct ColourMap {
    std::unique_ptr<std::uint8_t[]> buffer;  // when no scratch memory is given
    std::uint8_t* base = nullptr;
    std::size_t start = 0;  // where the table begins: entries x R G B (A) (A: `with_alpha`)
    std::size_t size = 0;   // table + rows
    unsigned entries = 0;
    const std::uint8_t* table() const { return base + start; }
    const std::uint8_t* rows() const;         // one index a pixel, rows padded to 4 bytes
    static std::size_t stride(std::uint32_t width) { return (std::size_t(width) + 3) & ~std::size_t(3); }
};
// False beyond 256 colours (or out of memory).
bool map_colours(const RgbaImage& image, bool with_alpha, ColourMap& map, Scratch* scratch);

// In place: R G B A to 0 R G B (DefineBitsLossless) or A R G B (DefineBitsLossless2).
void to_format5(RgbaImage& image, bool with_alpha);

bool image_has_transparency(const RgbaImage& image);
void premultiply(RgbaImage& image);  // round(c * a / 255) for each colour channel

}  // namespace png2swf
