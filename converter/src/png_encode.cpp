#include "png_encode.h"

#include "failure.h"
#include "png_info.h"
#include "swf.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace png2swf {

namespace {

void put32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// Writes a chunk at `p`: length, type, `data` (or, when null, the data already at p + 8)
// and CRC. Returns the end of the chunk.
std::uint8_t* put_chunk(std::uint8_t* p, const char* type, const std::uint8_t* data, std::size_t length) {
    put32(p, static_cast<std::uint32_t>(length));
    std::memcpy(p + 4, type, 4);
    if (data && length) std::memcpy(p + 8, data, length);
    put32(p + 8 + length, static_cast<std::uint32_t>(libdeflate_crc32(0, p + 4, length + 4)));
    return p + 12 + length;
}

struct PngLayout {
    std::uint32_t width = 0, height = 0;
    std::uint8_t bit_depth = 8;
    std::uint8_t colour_type = 0;
    std::vector<std::uint8_t> palette;  // PLTE data
    std::vector<std::uint8_t> alphas;   // tRNS data
};

// Compresses the filtered rows and wraps them into a PNG file in `out`.
std::size_t write_png_file(const PngLayout& layout, const std::uint8_t* rows, std::size_t rows_size,
                           Deflater& deflater, Scratch& out) {
    auto chunk_size = [](std::size_t data) { return data ? 12 + data : 0; };
    const std::size_t before = sizeof kPngSignature + chunk_size(13) + chunk_size(layout.palette.size()) +
                               chunk_size(layout.alphas.size()) + 8;
    const std::size_t idat =
        deflater.zlib(rows, rows_size, out, deflater.level_for_filtered(rows, rows_size), before, 4 + 12);
    if (before + idat + 16 > swf::kMaxTagBody) throw Failure("image too large: its data does not fit into one SWF bitmap (2 GB)");
    std::uint8_t ihdr[13];
    put32(ihdr, layout.width);
    put32(ihdr + 4, layout.height);
    ihdr[8] = layout.bit_depth;
    ihdr[9] = layout.colour_type;
    ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filtering, not interlaced
    std::uint8_t* p = out.data();
    std::memcpy(p, kPngSignature, sizeof kPngSignature);
    p = put_chunk(p + sizeof kPngSignature, "IHDR", ihdr, sizeof ihdr);
    if (!layout.palette.empty()) p = put_chunk(p, "PLTE", layout.palette.data(), layout.palette.size());
    if (!layout.alphas.empty()) p = put_chunk(p, "tRNS", layout.alphas.data(), layout.alphas.size());
    p = put_chunk(p, "IDAT", nullptr, idat);
    p = put_chunk(p, "IEND", nullptr, 0);
    return static_cast<std::size_t>(p - out.data());
}

std::uint8_t* rows_buffer(Scratch& filtered, std::size_t size) {
    std::uint8_t* rows = filtered.get(size ? size : 1);
    if (!rows) throw Failure("not enough memory to compress the image");
    return rows;
}

// The cost of a filtered byte: the byte read as a signed number, without its sign.
inline std::uint32_t cost(std::uint8_t v) { return static_cast<std::uint32_t>(std::abs(static_cast<std::int8_t>(v))); }

// Filters row `cur` (`n` bytes, `Bpp` a pixel; `prev` is the row above, zeros for the
// first) with each of the five filters into `trial` (5 x n bytes) and writes the filter
// type and the result whose bytes, read as signed numbers, have the smallest sum without
// their signs to `out`. Each loop is branch-free, so that the compiler vectorises it.
template <unsigned Bpp>
void filter_row(const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, std::uint8_t* trial,
                std::uint8_t* out) {
    std::uint8_t* sub = trial + n;
    std::uint8_t* up = trial + 2 * n;
    std::uint8_t* avg = trial + 3 * n;
    std::uint8_t* pth = trial + 4 * n;
    std::uint32_t costs[5] = {};
    for (std::size_t i = 0; i < n; ++i) costs[0] += cost(cur[i]);
    for (std::size_t i = 0; i < Bpp; ++i) {
        sub[i] = cur[i];
        up[i] = pth[i] = static_cast<std::uint8_t>(cur[i] - prev[i]);
        avg[i] = static_cast<std::uint8_t>(cur[i] - (prev[i] >> 1));
        costs[1] += cost(sub[i]);
        costs[3] += cost(avg[i]);
    }
    for (std::size_t i = Bpp; i < n; ++i) {
        sub[i] = static_cast<std::uint8_t>(cur[i] - cur[i - Bpp]);
        costs[1] += cost(sub[i]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        up[i] = static_cast<std::uint8_t>(cur[i] - prev[i]);
        costs[2] += cost(up[i]);
    }
    for (std::size_t i = Bpp; i < n; ++i) {
        avg[i] = static_cast<std::uint8_t>(cur[i] - ((cur[i - Bpp] + prev[i]) >> 1));
        costs[3] += cost(avg[i]);
    }
    for (std::size_t i = 0; i < Bpp; ++i) costs[4] += cost(pth[i]);
    for (std::size_t i = Bpp; i < n; ++i) {
        // Paeth: of left, above and upper left, the one closest to left + above - upper left.
        const int a = cur[i - Bpp], b = prev[i], c = prev[i - Bpp];
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        pth[i] = static_cast<std::uint8_t>(cur[i] - predicted);
        costs[4] += cost(pth[i]);
    }
    unsigned best = 0;
    for (unsigned f = 1; f < 5; ++f)
        if (costs[f] < costs[best]) best = f;
    out[0] = static_cast<std::uint8_t>(best);
    std::memcpy(out + 1, best ? trial + best * n : cur, n);
}

}  // namespace

std::size_t encode_png(const RgbaImage& image, bool with_alpha, Deflater& deflater, Scratch& filtered,
                       Scratch& out) {
    const unsigned bpp = with_alpha ? 4 : 3;
    const std::size_t n = std::size_t(image.width) * bpp;
    const std::size_t rows_size = (n + 1) * image.height;
    std::uint8_t* rows = rows_buffer(filtered, rows_size);
    std::vector<std::uint8_t> trial(5 * n), packed(with_alpha ? 0 : 2 * n), zeros(n);
    const std::uint8_t* prev = zeros.data();
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* src = image.pixels.get() + std::size_t(y) * image.width * 4;
        const std::uint8_t* cur = src;
        if (!with_alpha) {  // R G B of every pixel, into the half of `packed` not holding the row above
            std::uint8_t* rgb = packed.data() + (y % 2) * n;
            // Four bytes a pixel, the fourth overwritten by the next pixel: one load and store.
            for (std::uint32_t x = 0; x + 1 < image.width; ++x) std::memcpy(rgb + 3 * x, src + 4 * x, 4);
            std::memcpy(rgb + 3 * (image.width - 1), src + 4 * (image.width - 1), 3);
            cur = rgb;
        }
        if (with_alpha) filter_row<4>(cur, prev, n, trial.data(), rows + (n + 1) * y);
        else filter_row<3>(cur, prev, n, trial.data(), rows + (n + 1) * y);
        prev = cur;
    }
    PngLayout layout;
    layout.width = image.width;
    layout.height = image.height;
    layout.colour_type = with_alpha ? 6 : 2;
    return write_png_file(layout, rows, rows_size, deflater, out);
}

std::size_t encode_png(const ColourMap& map, bool with_alpha, std::uint32_t width, std::uint32_t height,
                       Deflater& deflater, Scratch& filtered, Scratch& out) {
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.colour_type = 3;
    layout.bit_depth = map.entries <= 2 ? 1 : map.entries <= 4 ? 2 : map.entries <= 16 ? 4 : 8;
    const unsigned bpe = with_alpha ? 4 : 3;
    for (unsigned i = 0; i < map.entries; ++i) {
        const std::uint8_t* entry = map.table() + i * bpe;
        layout.palette.insert(layout.palette.end(), entry, entry + 3);
        if (with_alpha) layout.alphas.push_back(entry[3]);
    }
    while (!layout.alphas.empty() && layout.alphas.back() == 0xFF) layout.alphas.pop_back();

    const unsigned bits = layout.bit_depth;
    const std::size_t n = (std::size_t(width) * bits + 7) / 8;
    const std::size_t rows_size = (n + 1) * height;
    std::uint8_t* rows = rows_buffer(filtered, rows_size);
    const std::size_t stride = ColourMap::stride(width);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* index = map.rows() + stride * y;
        std::uint8_t* o = rows + (n + 1) * y;
        o[0] = 0;  // filter: none
        if (bits == 8) {
            std::memcpy(o + 1, index, width);
            continue;
        }
        std::memset(o + 1, 0, n);
        const unsigned per_byte = 8 / bits;
        for (std::uint32_t x = 0; x < width; ++x)
            o[1 + x / per_byte] |= static_cast<std::uint8_t>(index[x] << (8 - bits * (x % per_byte + 1)));
    }
    return write_png_file(layout, rows, rows_size, deflater, out);
}

}  // namespace png2swf
