#include "fuzz_input.h"

#include "bitmap.h"
#include "failure.h"
#include "frame_delta.h"
#include "png_decode.h"
#include "png_info.h"

#include <cstring>

namespace png2swf {

namespace {

std::uint32_t pixel(const RgbaImage& img, std::size_t i) {
    std::uint32_t v;
    std::memcpy(&v, img.pixels.get() + 4 * i, 4);
    return v;
}
bool same(std::uint32_t a, std::uint32_t b) { return a == b || ((a | b) >> 24) == 0; }

// Compares `shown` with `now` and checks the patch: drawn over `shown`, it gives `now`
// (unless a changed pixel needs replacing, when no patch is drawn).
void check_patch(const RgbaImage& shown, const RgbaImage& now) {
    const ImageChange c = compare_images(shown, now);
    std::size_t changed = 0;
    bool needs_replacing = false;
    for (std::size_t i = 0; i < std::size_t(now.width) * now.height; ++i) {
        const std::uint32_t a = pixel(shown, i), b = pixel(now, i);
        if (same(a, b)) continue;
        ++changed;
        const auto x = static_cast<std::uint32_t>(i % now.width), y = static_cast<std::uint32_t>(i / now.width);
        if (x < c.box.x || y < c.box.y || x >= c.box.x + c.box.w || y >= c.box.y + c.box.h) __builtin_trap();
        needs_replacing |= (b >> 24) != 0xFF && (a >> 24) != 0;
    }
    if (changed != c.changed || needs_replacing != c.needs_replacing || c.over_limit) __builtin_trap();
    if (changed > 1 && !compare_images(shown, now, changed / 2).over_limit) __builtin_trap();
    // Only patches that are drawn over what is shown: the others replace it.
    if (!changed || c.needs_replacing) return;
    const PixelRect box = with_margin(c.box, now.width, now.height);
    static RgbaImage patch;
    extract_patch(shown, now, box, patch);
    for (std::uint32_t y = 0; y < box.h; ++y)
        for (std::uint32_t x = 0; x < box.w; ++x) {
            const std::size_t at = std::size_t(box.y + y) * now.width + box.x + x;
            const std::uint32_t p = pixel(patch, std::size_t(y) * box.w + x);
            if (!same(p >> 24 ? p : pixel(shown, at), pixel(now, at))) __builtin_trap();
        }
}

// Cuts `img` into strips and checks that every pixel is where the shape will show it.
void check_strips(const RgbaImage& img) {
    const StripLayout layout = strip_layout(img.width, img.height);
    if (layout.strip_width * layout.strips < img.width || std::uint64_t(layout.strips) * img.height > 65535) __builtin_trap();
    static RgbaImage strips;
    to_strips(img, layout, strips);
    for (std::uint32_t y = 0; y < img.height; ++y)
        for (std::uint32_t x = 0; x < img.width; ++x) {
            const std::uint32_t s = x / layout.strip_width;
            const std::size_t at = (std::size_t(s) * img.height + y) * layout.strip_width + x % layout.strip_width;
            if (pixel(strips, at) != pixel(img, std::size_t(y) * img.width + x)) __builtin_trap();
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
    check_strips(img);
    before = std::move(other);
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
        const LosslessBitmap bm = encode_lossless(img, deflater);
        if (bm.zlib_size == 0 || (bm.format != 3 && bm.format != 5)) __builtin_trap();
        spare = std::move(img);
    } catch (const Failure&) {
    }
}

}  // namespace png2swf
