// Comparing an image with the one shown before it, and the patch that stores only what
// changed.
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
    bool over_limit = false;  // more than `max_changed` pixels differ: the rest was not looked at
};
ImageChange compare_images(const RgbaImage& shown, const RgbaImage& now, std::size_t max_changed = std::numeric_limits<std::size_t>::max());

// The patch that, drawn over `shown`, shows `now`: inside `box` (the changed pixels' box
// with its margin), every changed pixel and each of its eight neighbours is opaque and
// shows `now` (a pixel of `now` that is not opaque as it looks over the white stage), and
// the other pixels are fully transparent. A player that stretches the movie may sample
// the patch and the image under it one pixel apart; since no transparent patch pixel
// touches a changed pixel, it then shows a pixel of `now` next to the right one, never
// an old one. `out`'s buffer is reused.
void extract_patch(const RgbaImage& shown, const RgbaImage& now, const PixelRect& box, RgbaImage& out);

// `box` grown by one pixel on every side, within a width x height image.
PixelRect with_margin(const PixelRect& box, std::uint32_t width, std::uint32_t height);

}  // namespace png2swf
