#include "bitmap.h"

#include "failure.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace png2swf {

Deflater::Deflater(int level) : fixed_level_(level < 0 || level > 12 ? kAdaptiveLevel : level) {}

Deflater::~Deflater() {
    for (libdeflate_compressor* c : by_level_) libdeflate_free_compressor(c);
}

libdeflate_compressor* Deflater::compressor(int level) {
    libdeflate_compressor*& c = by_level_[level];
    if (!c) c = libdeflate_alloc_compressor(level);
    if (!c) throw std::bad_alloc();
    return c;
}

double Deflater::sample_ratio(const std::uint8_t* data, std::size_t size) {
    // Three 32 KB slices (start, middle, end) compressed at the fastest level.
    constexpr std::size_t kSlice = 32 * 1024;
    std::uint8_t out[kSlice + 1024];
    libdeflate_compressor* fast = compressor(1);
    std::size_t in = 0, packed = 0;
    const std::size_t starts[] = {0, size / 2, size > kSlice ? size - kSlice : 0};
    for (std::size_t start : starts) {
        const std::size_t n = std::min(kSlice, size - start);
        const std::size_t got = libdeflate_deflate_compress(fast, data + start, n, out, sizeof out);
        in += n;
        packed += got ? got : n;
        if (size <= kSlice) break;
    }
    return packed ? double(in) / double(packed) : 1.0;
}

int Deflater::level_for(const std::uint8_t* data, std::size_t size) {
    if (fixed_level_ != kAdaptiveLevel) return fixed_level_;
    return level_for_ratio(sample_ratio(data, size));
}

int Deflater::level_for_ratio(double ratio) const {
    if (fixed_level_ != kAdaptiveLevel) return fixed_level_;
    return ratio < 2 ? kLevelNoise : ratio < kGraphicsRatio ? kLevelPhoto : kLevelGraphics;
}

int Deflater::level_for_filtered(const std::uint8_t* data, std::size_t size) {
    const int level = level_for(data, size);
    return fixed_level_ == kAdaptiveLevel && level == kLevelGraphics ? kLevelFilteredGraphics : level;
}

std::uint8_t* Scratch::get(std::size_t size) {
    if (size > capacity_) {
        data_.reset();
        data_.reset(new (std::nothrow) std::uint8_t[size]);
        capacity_ = data_ ? size : 0;
    }
    return data_.get();
}

std::size_t Deflater::zlib(const std::uint8_t* data, std::size_t size, Scratch& out, int level, std::size_t before,
                           std::size_t after) {
    libdeflate_compressor* c = compressor(level != kAdaptiveLevel ? level : level_for(data, size));
    const std::size_t bound = libdeflate_zlib_compress_bound(c, size);
    std::uint8_t* dest = out.get(before + bound + after);
    if (!dest) throw Failure("not enough memory to compress the image");
    const std::size_t n = libdeflate_zlib_compress(c, data, size, dest + before, bound);
    if (n == 0) throw Failure("the image could not be compressed");
    return n;
}

bool image_has_transparency(const RgbaImage& image) {
    const std::uint8_t* p = image.pixels.get();
    const std::size_t n = image.size();
    std::uint32_t all = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; i += 4) {
        std::uint32_t x;
        std::memcpy(&x, p + i, 4);
        all &= x;
    }
    return (all >> 24) != 0xFF;  // the alpha byte of every pixel ANDed together
}

void premultiply(RgbaImage& image) {
    std::uint8_t* p = image.pixels.get();
    const std::size_t n = image.size();
    for (std::size_t i = 0; i < n; i += 4) {
        const std::uint32_t a = p[i + 3];
        if (a == 0xFF) continue;  // most pixels of most images
        if (a == 0) {
            p[i] = p[i + 1] = p[i + 2] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            const std::uint32_t t = p[i + c] * a + 128;  // round(c * a / 255), exactly
            p[i + c] = static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
        }
    }
}

namespace {

constexpr std::size_t kMaxTable = 256 * 4;

}  // namespace

const std::uint8_t* ColourMap::rows() const { return base + kMaxTable; }

bool map_colours(const RgbaImage& image, bool with_alpha, ColourMap& m, Scratch* scratch) {
    const std::uint32_t w = image.width;
    const std::size_t stride = ColourMap::stride(w);
    const std::size_t rows_size = stride * image.height;
    if (scratch) {
        m.base = scratch->get(kMaxTable + rows_size);
    } else {
        m.buffer.reset(new (std::nothrow) std::uint8_t[kMaxTable + rows_size]);
        m.base = m.buffer.get();
    }
    if (!m.base) return false;
    std::uint8_t* rows = m.base + kMaxTable;

    // Open addressing over 1024 slots; a slot is free when its index is 0xFFFF.
    constexpr unsigned kSlots = 1024;
    std::uint32_t keys[kSlots];
    std::uint16_t index[kSlots];
    std::uint32_t colours[256];
    std::memset(index, 0xFF, sizeof index);
    unsigned count = 0;
    std::uint32_t last_key = 0;
    std::uint8_t last_index = 0;
    bool have_last = false;

    const std::uint8_t* src = image.pixels.get();
    for (std::uint32_t y = 0; y < image.height; ++y) {
        std::uint8_t* out = rows + stride * y;
        for (std::uint32_t x = 0; x < w; ++x, src += 4) {
            std::uint32_t key;
            std::memcpy(&key, src, 4);
            if (have_last && key == last_key) {
                out[x] = last_index;
                continue;
            }
            unsigned slot = (key * 2654435761u) >> 22;
            while (index[slot] != 0xFFFF && keys[slot] != key) slot = (slot + 1) & (kSlots - 1);
            if (index[slot] == 0xFFFF) {
                if (count == 256) return false;
                keys[slot] = key;
                index[slot] = static_cast<std::uint16_t>(count);
                colours[count++] = key;
            }
            last_key = key;
            last_index = static_cast<std::uint8_t>(index[slot]);
            have_last = true;
            out[x] = last_index;
        }
        std::memset(out + w, 0, stride - w);
    }
    const unsigned bpe = with_alpha ? 4 : 3;
    m.entries = count;
    m.start = kMaxTable - std::size_t(count) * bpe;
    std::uint8_t* table = m.base + m.start;
    for (unsigned i = 0; i < count; ++i) {
        std::uint8_t rgba[4];
        std::memcpy(rgba, &colours[i], 4);
        std::memcpy(table + i * bpe, rgba, bpe);  // R G B (A): already premultiplied
    }
    m.size = kMaxTable - m.start + rows_size;
    return true;
}

// Pixels are loaded as little-endian words R | G << 8 | B << 16 | A << 24 (x86 and ARM
// Linux are little-endian).
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel shuffles assume a little-endian machine");
void to_format5(RgbaImage& image, bool with_alpha) {
    std::uint8_t* p = image.pixels.get();
    const std::size_t n = image.size();
    if (with_alpha) {
        for (std::size_t i = 0; i < n; i += 4) {
            std::uint32_t x;
            std::memcpy(&x, p + i, 4);
            x = x << 8 | x >> 24;
            std::memcpy(p + i, &x, 4);
        }
    } else {
        for (std::size_t i = 0; i < n; i += 4) {
            std::uint32_t x;
            std::memcpy(&x, p + i, 4);
            x <<= 8;
            std::memcpy(p + i, &x, 4);
        }
    }
}

RawBitmap raw_bitmap(RgbaImage& image, Scratch* scratch) {
    RawBitmap raw;
    raw.with_alpha = image_has_transparency(image);
    if (raw.with_alpha) premultiply(image);
    ColourMap m;
    if (map_colours(image, raw.with_alpha, m, scratch)) {
        raw.format = 3;
        raw.table_entries = m.entries;
        raw.owned = std::move(m.buffer);
        raw.data = m.base + m.start;
        raw.size = m.size;
    } else {
        raw.format = 5;
        to_format5(image, raw.with_alpha);
        raw.data = image.pixels.get();
        raw.size = image.size();
    }
    return raw;
}

LosslessBitmap encode_lossless(RgbaImage& image, Deflater& deflater, std::size_t try_both_pixels, Scratch output) {
    LosslessBitmap out;
    out.width = image.width;
    out.height = image.height;
    RawBitmap raw = raw_bitmap(image, &deflater.mapped_scratch());
    out.with_alpha = raw.with_alpha;
    out.format = raw.format;
    out.table_entries = raw.table_entries;
    out.zlib_data = std::move(output);
    out.zlib_size = deflater.zlib(raw.data, raw.size, out.zlib_data);
    if (raw.format == 3 && std::size_t(image.width) * image.height <= try_both_pixels) {
        raw.owned.reset();
        to_format5(image, out.with_alpha);
        Scratch data5;
        const std::size_t size5 = deflater.zlib(image.pixels.get(), image.size(), data5);
        if (size5 < out.zlib_size + 1) {  // format 3 has one more header byte
            out.format = 5;
            out.table_entries = 0;
            out.zlib_data = std::move(data5);
            out.zlib_size = size5;
        }
    }
    return out;
}

}  // namespace png2swf
