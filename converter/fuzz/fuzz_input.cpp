#include "fuzz_input.h"

#include "bitmap.h"
#include "failure.h"
#include "frame_delta.h"
#include "png_decode.h"
#include "png_info.h"
#include "stored_bitmap.h"

#include <cstring>

namespace png2swf {

namespace {

std::uint32_t pixel(const RgbaImage& img, std::size_t i) {
    std::uint32_t v;
    std::memcpy(&v, img.pixels.get() + 4 * i, 4);
    return v;
}
bool same(std::uint32_t a, std::uint32_t b) { return a == b || ((a | b) >> 24) == 0; }

// `v` over the white stage: round(c * a / 255) + 255 - a a channel, opaque.
std::uint32_t over_white(std::uint32_t v) {
    const std::uint32_t a = v >> 24;
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((v >> shift & 0xFF) * a * 2 + 255) / 510 + 255 - a) << shift;
    return out;
}

// Compares `shown` with `now` and checks the patch: drawn over `shown`, it gives `now`;
// every changed pixel and each of its neighbours is opaque (`now` over the white stage),
// every other patch pixel fully transparent.
void check_patch(const RgbaImage& shown, const RgbaImage& now) {
    const ImageChange c = compare_images(shown, now);
    std::size_t changed = 0;
    auto is_changed = [&](std::uint32_t x, std::uint32_t y) {
        const std::size_t i = std::size_t(y) * now.width + x;
        return !same(pixel(shown, i), pixel(now, i));
    };
    for (std::size_t i = 0; i < std::size_t(now.width) * now.height; ++i) {
        const std::uint32_t a = pixel(shown, i), b = pixel(now, i);
        if (same(a, b)) continue;
        ++changed;
        const auto x = static_cast<std::uint32_t>(i % now.width), y = static_cast<std::uint32_t>(i / now.width);
        if (x < c.box.x || y < c.box.y || x >= c.box.x + c.box.w || y >= c.box.y + c.box.h) __builtin_trap();
    }
    if (changed != c.changed || c.over_limit) __builtin_trap();
    if (changed > 1 && !compare_images(shown, now, changed / 2).over_limit) __builtin_trap();
    if (!changed) return;
    const PixelRect box = with_margin(c.box, now.width, now.height);
    static RgbaImage patch;
    extract_patch(shown, now, box, patch);
    for (std::uint32_t y = 0; y < box.h; ++y)
        for (std::uint32_t x = 0; x < box.w; ++x) {
            const std::uint32_t ix = box.x + x, iy = box.y + y;
            bool near_change = false;
            for (std::uint32_t v = iy ? iy - 1 : 0; v <= iy + 1 && v < now.height; ++v)
                for (std::uint32_t u = ix ? ix - 1 : 0; u <= ix + 1 && u < now.width; ++u) near_change |= is_changed(u, v);
            const std::uint32_t p = pixel(patch, std::size_t(y) * box.w + x);
            const std::uint32_t want = pixel(now, std::size_t(iy) * now.width + ix);
            if (p != (near_change ? (want >> 24 == 0xFF ? want : over_white(want)) : 0u)) __builtin_trap();
        }
}

// The image against the previous input of the same size, and against a copy of itself
// with some pixels changed (colour, alpha or both, chosen by the data).
void check_changes(const RgbaImage& img, const std::uint8_t* data, std::size_t size) {
    static RgbaImage before;
    if (before.pixels && before.width == img.width && before.height == img.height) {
        check_patch(before, img);
        check_patch(img, before);
    }
    RgbaImage other;
    other.width = img.width;
    other.height = img.height;
    other.pixels = allocate_pixels(img.width, img.height, 4);
    other.capacity = img.size();
    std::memcpy(other.pixels.get(), img.pixels.get(), img.size());
    const std::uint8_t step = size ? data[size / 2] : 0;
    for (std::size_t i = step % 7; i < img.size(); i += 4 * (1 + step % 13)) other.pixels[i] ^= static_cast<std::uint8_t>(step | 1);
    check_patch(img, other);
    check_patch(other, img);
    before = std::move(other);
}

// The image through our PNG writer and back through the decoder: the same pixels (fully
// transparent ones as 0 0 0 0), unless it is stored as a lossless bitmap.
void check_stored_bitmap(const RgbaImage& img) {
    static Deflater deflater;
    static Scratch filtered;
    RgbaImage copy;
    resize_image(copy, img.width, img.height);
    std::memcpy(copy.pixels.get(), img.pixels.get(), img.size());
    StoredBitmap stored = store_bitmap(copy, false, deflater, filtered);
    if (!stored.png) return;
    if (has_partial_alpha(img)) __builtin_trap();
    const RgbaImage back = decode_png(stored.png_data.data(), stored.png_size);
    if (back.width != img.width || back.height != img.height) __builtin_trap();
    for (std::size_t i = 0; i < std::size_t(img.width) * img.height; ++i) {
        const std::uint32_t p = pixel(img, i);
        if (pixel(back, i) != (p >> 24 ? p : 0u)) __builtin_trap();
    }
}

}  // namespace

void fuzz_png_input(const std::uint8_t* data, std::size_t size) {
    try {
        check_png_chunks(data, size);
    } catch (const Failure&) {
    }
    try {
        // Small images only, so that the fuzzer explores data rather than allocations.
        // The pixel buffer and the encoder's scratch memory carry over from one input to
        // the next, as they do from image to image in a worker thread.
        static RgbaImage spare;
        static Deflater deflater;
        RgbaImage img = decode_png(data, size, 1024, std::move(spare));
        check_changes(img, data, size);
        check_stored_bitmap(img);
        const LosslessBitmap bm = encode_lossless(img, deflater);
        if (bm.zlib_size == 0 || (bm.format != 3 && bm.format != 5)) __builtin_trap();
        spare = std::move(img);
    } catch (const Failure&) {
    }
}

}  // namespace png2swf
