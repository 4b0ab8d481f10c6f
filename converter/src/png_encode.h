// Our own PNG writer, for bitmaps stored as PNG data in DefineBitsJPEG2 tags: PNG's row
// filters let deflate find what lossless bitmaps hide from it (a pixel is much like its
// neighbours), which makes photo-like pictures a quarter to a third smaller.
#pragma once

#include "bitmap.h"
#include "png_decode.h"

#include <cstddef>
#include <cstdint>

namespace png2swf {

// A whole PNG file of `image` (straight RGBA): RGBA when `with_alpha`, else RGB, each row
// with the filter whose output looks most compressible (the smallest sum of the filtered
// bytes read as signed numbers). `filtered` is working memory; the file goes into `out`.
// Returns the file's size. Throws Failure when memory runs out.
std::size_t encode_png(const RgbaImage& image, bool with_alpha, Deflater& deflater, Scratch& filtered,
                       Scratch& out);

// A whole PNG file of the colour-mapped `map` (of a width x height image): palette with
// the alpha table when `with_alpha`, 1, 2, 4 or 8 bits an index as the colours need,
// rows unfiltered (filters rarely pay on indices). Returns the file's size.
std::size_t encode_png(const ColourMap& map, bool with_alpha, std::uint32_t width, std::uint32_t height,
                       Deflater& deflater, Scratch& filtered, Scratch& out);

}  // namespace png2swf
