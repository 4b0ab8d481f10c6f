#include "frame_delta.h"

#include "swf.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace png2swf {

namespace {

std::uint32_t load(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Pixels loaded as little-endian words: alpha is the top byte (see bitmap.cpp).
constexpr std::uint32_t kAlpha = 0xFF000000u;
bool same_pixel(std::uint32_t x, std::uint32_t y) { return x == y || ((x | y) & kAlpha) == 0; }

std::uint64_t rotl(std::uint64_t v, int r) { return v << r | v >> (64 - r); }

}  // namespace

ImageHash image_hash(const RgbaImage& image) {
    // Four independent multiply-xorshift lanes over 8-byte words (so that they run side by
    // side in the processor), folded into two 64-bit halves at the end.
    constexpr std::uint64_t k1 = 0x9E3779B97F4A7C15ull, k2 = 0xC2B2AE3D27D4EB4Full, k3 = 0x165667B19E3779F9ull;
    std::uint64_t h[4] = {k1 ^ image.width, k2 ^ image.height, k3, k1 + k2};
    const std::uint8_t* p = image.pixels.get();
    const std::size_t n = image.size();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        for (int l = 0; l < 4; ++l) {
            std::uint64_t w;
            std::memcpy(&w, p + i + 8 * l, 8);
            h[l] = (h[l] ^ w) * k1;
            h[l] ^= h[l] >> 29;
        }
    }
    for (; i < n; ++i) h[i % 4] = (h[i % 4] ^ p[i]) * k2;  // the last few bytes (sizes are multiples of 4)
    auto mix = [&](std::uint64_t v) {
        v ^= v >> 33;
        v *= k2;
        v ^= v >> 29;
        v *= k3;
        return v ^ (v >> 32);
    };
    const std::uint64_t a = mix(h[0] ^ rotl(h[1], 17) ^ n), b = mix(h[2] ^ rotl(h[3], 41) ^ rotl(h[0], 7) ^ (n << 1));
    return {a, mix(b ^ rotl(a, 23) ^ h[1] ^ rotl(h[2], 11))};
}

ImageChange compare_images(const RgbaImage& shown, const RgbaImage& now, std::size_t max_changed) {
    ImageChange c;
    const std::uint32_t w = now.width, h = now.height;
    std::uint32_t x0 = w, x1 = 0, y0 = h, y1 = 0;
    const std::size_t stride = std::size_t(w) * 4;
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* a = shown.pixels.get() + stride * y;
        const std::uint8_t* b = now.pixels.get() + stride * y;
        if (std::memcmp(a, b, stride) == 0) continue;
        std::size_t row_changed = 0;
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint32_t old_px = load(a + 4 * x), new_px = load(b + 4 * x);
            if (same_pixel(old_px, new_px)) continue;
            ++row_changed;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
        }
        if (row_changed == 0) continue;
        c.changed += row_changed;
        y0 = std::min(y0, y);
        y1 = y;
        if (c.changed > max_changed) {
            c.over_limit = true;
            break;
        }
    }
    if (c.changed) c.box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return c;
}

namespace {

// `v` drawn over the stage, as one opaque pixel: round(c * a / 255) + 255 - a a channel.
std::uint32_t over_stage(std::uint32_t v) {
    static_assert(swf::kBackground == 0xFF, "the blend is exact for a white stage");
    const std::uint32_t a = v >> 24;
    std::uint32_t out = kAlpha;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t t = ((v >> shift) & 0xFF) * a + 128;
        out |= (((t + (t >> 8)) >> 8) + 255 - a) << shift;
    }
    return out;
}

}  // namespace

void extract_patch(const RgbaImage& shown, const RgbaImage& now, const PixelRect& box, RgbaImage& out) {
    resize_image(out, box.w, box.h);
    const std::size_t stride = std::size_t(now.width) * 4;
    auto row_of = [&](const RgbaImage& image, std::uint32_t y) {
        return image.pixels.get() + stride * (box.y + y) + std::size_t(box.x) * 4;
    };
    // Per box row, whether a pixel or its left or right neighbour changed: the rows above,
    // at and below the one being written, in turn.
    std::vector<std::uint8_t> changed(box.w), across[3];
    auto find_changes = [&](std::uint32_t y) {
        const std::uint8_t* a = row_of(shown, y);
        const std::uint8_t* b = row_of(now, y);
        for (std::uint32_t x = 0; x < box.w; ++x) changed[x] = !same_pixel(load(a + 4 * x), load(b + 4 * x));
        std::vector<std::uint8_t>& row = across[y % 3];
        row.resize(box.w);
        for (std::uint32_t x = 0; x < box.w; ++x)
            row[x] = changed[x] | (x > 0 ? changed[x - 1] : 0) | (x + 1 < box.w ? changed[x + 1] : 0);
    };
    find_changes(0);
    for (std::uint32_t y = 0; y < box.h; ++y) {
        if (y + 1 < box.h) find_changes(y + 1);
        const std::uint8_t* above = y > 0 ? across[(y - 1) % 3].data() : nullptr;
        const std::uint8_t* at = across[y % 3].data();
        const std::uint8_t* below = y + 1 < box.h ? across[(y + 1) % 3].data() : nullptr;
        const std::uint8_t* b = row_of(now, y);
        std::uint8_t* o = out.pixels.get() + std::size_t(box.w) * 4 * y;
        for (std::uint32_t x = 0; x < box.w; ++x) {
            std::uint32_t v = 0;
            if (at[x] || (above && above[x]) || (below && below[x])) {  // a changed pixel or one next to it
                v = load(b + 4 * x);
                if ((v & kAlpha) != kAlpha) v = over_stage(v);
            }
            std::memcpy(o + 4 * x, &v, 4);
        }
    }
}

PixelRect with_margin(const PixelRect& box, std::uint32_t width, std::uint32_t height) {
    const std::uint32_t x0 = box.x > 0 ? box.x - 1 : 0, y0 = box.y > 0 ? box.y - 1 : 0;
    const std::uint32_t x1 = std::min(width, box.x + box.w + 1), y1 = std::min(height, box.y + box.h + 1);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace png2swf
