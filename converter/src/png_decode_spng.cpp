#include "failure.h"
#include "png_decode.h"
#include "png_info.h"

#include <spng.h>

#include <memory>
#include <string>

namespace png2swf {

RgbaImage decode_png_spng(const std::uint8_t* data, std::size_t size, std::uint32_t max_side) {
    const PngHeader h = read_png_header(data, size);
    if (h.width > max_side || h.height > max_side)
        throw Failure("image too large: " + std::to_string(h.width) + " x " + std::to_string(h.height));
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx) throw Failure("not enough memory to decode the image");
    spng_set_png_buffer(ctx.get(), data, size);
    spng_set_image_limits(ctx.get(), max_side, max_side);
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    RgbaImage img;
    img.width = h.width;
    img.height = h.height;
    img.pixels = allocate_pixels(h.width, h.height, 4);
    img.capacity = img.size();
    int rc;
    if (h.bit_depth == 16) {
        // libspng reduces 16-bit samples by dropping the low byte; round instead.
        auto wide = allocate_pixels(h.width, h.height, 8);
        rc = spng_decode_image(ctx.get(), wide.get(), img.size() * 2, SPNG_FMT_RGBA16, SPNG_DECODE_TRNS);
        if (rc == 0) {
            const auto* src = reinterpret_cast<const std::uint16_t*>(wide.get());
            for (std::size_t i = 0; i < img.size(); ++i)
                img.pixels[i] = static_cast<std::uint8_t>((std::uint32_t(src[i]) * 2 + 257) / 514);
        }
    } else {
        rc = spng_decode_image(ctx.get(), img.pixels.get(), img.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    }
    if (rc == 0) return img;
    if (rc == SPNG_EOF || rc == SPNG_IO_EOF || rc == SPNG_EIDAT_TOO_SHORT) throw Failure("truncated PNG data");
    if (rc == SPNG_ECHUNK_CRC) throw Failure("damaged PNG data (checksum error)");
    throw Failure(std::string("damaged PNG data (") + spng_strerror(rc) + ")");
}

}  // namespace png2swf
