#include "stored_bitmap.h"

#include "png_encode.h"

#include <utility>

namespace png2swf {

bool has_partial_alpha(const RgbaImage& image) {
    const std::uint8_t* p = image.pixels.get();
    const std::size_t n = image.size();
    for (std::size_t i = 3; i < n; i += 4)
        if (static_cast<std::uint8_t>(p[i] + 1) > 1) return true;  // 0 and 255 wrap to 1 and 0
    return false;
}

StoredBitmap store_bitmap(RgbaImage& image, bool lossless_only, Deflater& deflater, Scratch& filtered,
                          Scratch output) {
    StoredBitmap out;
    if (lossless_only || std::uint64_t(image.width) * image.height > kPngMostPixels || has_partial_alpha(image)) {
        out.lossless = encode_lossless(image, deflater, kTryBothFormatsPixels, std::move(output));
        return out;
    }
    out.png = true;
    out.png_data = std::move(output);
    const bool with_alpha = image_has_transparency(image);
    if (with_alpha) premultiply(image);  // fully transparent pixels become 0 0 0 0, the others stay
    ColourMap map;
    if (map_colours(image, with_alpha, map, &deflater.mapped_scratch()))
        out.png_size = encode_png(map, with_alpha, image.width, image.height, deflater, filtered, out.png_data);
    else
        out.png_size = encode_png(image, with_alpha, deflater, filtered, out.png_data);
    if (std::size_t(image.width) * image.height <= kTryBothFormatsPixels) {
        LosslessBitmap lossless = encode_lossless(image, deflater);
        const std::size_t lossless_body = 7 + (lossless.format == 3 ? 1 : 0) + lossless.zlib_size;
        if (lossless_body < 2 + out.png_size) {
            out.png = false;
            out.lossless = std::move(lossless);
        }
    }
    return out;
}

}  // namespace png2swf
