// How each bitmap of the movie is stored: as PNG data in a DefineBitsJPEG2 tag, which our
// PNG writer's row filters make the smaller for most pictures, or as a lossless bitmap.
#pragma once

#include "bitmap.h"
#include "png_decode.h"

#include <cstddef>
#include <cstdint>

namespace png2swf {

struct StoredBitmap {
    bool png = false;
    LosslessBitmap lossless;  // not png: the DefineBitsLossless(2) tag's fields and data
    Scratch png_data;         // png: the PNG file
    std::size_t png_size = 0;
};

// Larger images are stored as lossless bitmaps: their filtered PNG rows (5 bytes a pixel
// at most) would add to the memory that huge images need, and no player older than Flash
// Player 11 shows them anyway.
inline constexpr std::uint64_t kPngMostPixels = 16777215;

// Whether some pixel is neither opaque nor fully transparent.
bool has_partial_alpha(const RgbaImage& image);

// Encodes `image`, clobbering its pixels. A lossless bitmap when `lossless_only`, beyond
// kPngMostPixels pixels, when a pixel is partly transparent (players premultiply PNG colours themselves, and Ruffle
// rounds them down where a lossless bitmap holds the exactly rounded values), or, for
// images of up to kTryBothFormatsPixels pixels, when it is the smaller; PNG otherwise
// (palette up to 256 colours, else RGB or RGBA). `filtered` is working memory; `output`
// memory that may be reused for the data.
StoredBitmap store_bitmap(RgbaImage& image, bool lossless_only, Deflater& deflater, Scratch& filtered,
                          Scratch output = {});

}  // namespace png2swf
