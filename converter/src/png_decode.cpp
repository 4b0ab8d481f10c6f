#include "png_decode.h"

#include "failure.h"
#include "png_info.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace png2swf {

std::unique_ptr<std::uint8_t[]> allocate_pixels(std::uint32_t width, std::uint32_t height, unsigned bytes_per_pixel) {
    const std::size_t n = std::size_t(width) * height * bytes_per_pixel;
    std::unique_ptr<std::uint8_t[]> p(new (std::nothrow) std::uint8_t[n]);
    if (!p)
        throw Failure("not enough memory for an image of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels");
    return p;
}

void resize_image(RgbaImage& image, std::uint32_t width, std::uint32_t height) {
    image.width = width;
    image.height = height;
    if (image.pixels && image.capacity >= image.size()) return;
    image.pixels.reset();  // the old buffer goes before the new one comes
    image.pixels = allocate_pixels(width, height, 4);
    image.capacity = image.size();
}

void copy_image(const RgbaImage& from, RgbaImage& to) {
    resize_image(to, from.width, from.height);
    std::memcpy(to.pixels.get(), from.pixels.get(), from.size());
}

bool same_image(const RgbaImage& a, const RgbaImage& b) {
    return a.width == b.width && a.height == b.height && std::memcmp(a.pixels.get(), b.pixels.get(), a.size()) == 0;
}

namespace {

// State shared with libpng's callbacks. Plain data only: libpng reports errors with
// longjmp, which must not skip destructors.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
    bool truncated;
    char message[160];
};

void read_bytes(png_structp png, png_bytep out, size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (n > r->size - r->pos) {
        r->truncated = true;
        png_error(png, "truncated");
    }
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

void on_error(png_structp png, png_const_charp msg) {
    auto* r = static_cast<Reader*>(png_get_error_ptr(png));
    std::strncpy(r->message, msg ? msg : "", sizeof r->message - 1);
    r->message[sizeof r->message - 1] = '\0';
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}  // ancillary problems do not matter here

enum class Outcome { kOk, kFailed, kSizeChanged };

// All libpng work happens here, between setjmp and the last libpng call, with no C++
// object whose destructor a longjmp could skip. `rows` has room for `height` pointers.
Outcome run_libpng(Reader* r, png_bytep pixels, png_bytep* rows, png_uint_32 expect_w, png_uint_32 expect_h) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, r, on_error, on_warning);
    if (!png) {
        std::strcpy(r->message, "out of memory");
        return Outcome::kFailed;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Outcome::kFailed;
    }
    png_set_read_fn(png, r, read_bytes);
    // The chunk CRCs already cover every compressed byte; zlib's own Adler-32 over the
    // inflated data would cost about a tenth of the decoding time again.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Let fuzzed data past the checksums, into the decoder proper.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
    png_set_user_limits(png, expect_w, expect_h);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != expect_w || png_get_image_height(png, info) != expect_h) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Outcome::kSizeChanged;
    }
    // To 8-bit RGBA: palette to RGB, small grey depths scaled up, tRNS to alpha,
    // 16 bits rounded to 8, grey copied to RGB, opaque alpha added where there is none.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(expect_w) * 4) png_error(png, "unexpected row size");
    for (png_uint_32 y = 0; y < expect_h; ++y) rows[y] = pixels + std::size_t(y) * expect_w * 4;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return Outcome::kOk;
}

}  // namespace

RgbaImage decode_png(const std::uint8_t* data, std::size_t size, std::uint32_t max_side, RgbaImage recycled) {
    const PngHeader h = read_png_header(data, size);
    if (h.width > max_side || h.height > max_side)
        throw Failure("image too large: " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                      " (the limit is " + std::to_string(max_side) + " pixels a side)");
    RgbaImage img = std::move(recycled);
    resize_image(img, h.width, h.height);
    std::vector<png_bytep> rows(h.height);
    Reader r{data, size, 0, false, {}};
    switch (run_libpng(&r, img.pixels.get(), rows.data(), h.width, h.height)) {
        case Outcome::kOk: return img;
        case Outcome::kSizeChanged: throw Failure("damaged PNG data (inconsistent image size)");
        case Outcome::kFailed: break;
    }
    if (r.truncated) throw Failure("truncated PNG data");
    std::string msg = r.message;
    if (msg.size() > 1 && msg[0] >= 'A' && msg[0] <= 'Z' && msg[1] >= 'a' && msg[1] <= 'z')
        msg[0] = static_cast<char>(msg[0] - 'A' + 'a');
    if (msg.find("CRC") != std::string::npos || msg.find("incorrect data check") != std::string::npos)
        throw Failure("damaged PNG data (checksum error)");
    if (msg.find("out of memory") != std::string::npos || msg.find("Out of memory") != std::string::npos)
        throw Failure("not enough memory to decode the image");
    throw Failure("damaged PNG data (" + msg + ")");
}

}  // namespace png2swf
