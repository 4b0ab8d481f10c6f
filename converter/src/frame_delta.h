// Comparing an image with the one shown before it, and the pixel layouts that store only
// what changed (a patch) or a whole image in narrow strips (which deflate packs better).
#pragma once

#include "png_decode.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace png2swf {

// A 128-bit fingerprint of an image's size and pixels, for finding repeated images.
struct ImageHash {
    std::uint64_t a = 0, b = 0;
    bool operator==(const ImageHash& o) const { return a == o.a && b == o.b; }
    bool operator<(const ImageHash& o) const { return a != o.a ? a < o.a : b < o.b; }
};
ImageHash image_hash(const RgbaImage& image);

// Pixel rectangle; empty when w or h is 0.
struct PixelRect {
    std::uint32_t x = 0, y = 0, w = 0, h = 0;
};

// How `now` differs from `shown` (same size). Two fully transparent pixels are equal
// whatever their colour bytes, as players show them alike.
struct ImageChange {
    std::size_t changed = 0;  // pixels that differ
    PixelRect box;            // smallest rectangle holding them
    // A changed pixel is less than opaque over one that is not fully transparent: drawing
    // the new pixels over the old would let the old show through.
    bool needs_replacing = false;
    bool over_limit = false;  // more than `max_changed` pixels differ: the rest was not looked at
};
ImageChange compare_images(const RgbaImage& shown, const RgbaImage& now, std::size_t max_changed = std::numeric_limits<std::size_t>::max());

// The pixels of `now` inside `box`, with every pixel equal to `shown` made fully
// transparent, so that drawn over `shown` it shows exactly `now`. `out`'s buffer is reused.
void extract_patch(const RgbaImage& shown, const RgbaImage& now, const PixelRect& box, RgbaImage& out);

// `box` grown by one pixel on every side, within a width x height image.
PixelRect with_margin(const PixelRect& box, std::uint32_t width, std::uint32_t height);

// A whole image cut into vertical strips stacked on top of each other: a bitmap of
// strip_width x (strips * height). Rows a few hundred bytes long let deflate find the
// row above nearby, which packs photo-like images 10-15 % smaller than whole rows.
struct StripLayout {
    std::uint32_t strip_width = 0;
    std::uint32_t strips = 1;
};
// The layout for a width x height image: strips of about 64 pixels, at most as many as
// keep the stacked bitmap within 8191 pixels high (the largest side older players show).
// One strip (the image as it is) when stacking does not fit.
StripLayout strip_layout(std::uint32_t width, std::uint32_t height);
// Rearranges `image` into `out` (buffer reused); the unused end of the last strip repeats
// its right-most column.
void to_strips(const RgbaImage& image, const StripLayout& layout, RgbaImage& out);

}  // namespace png2swf
