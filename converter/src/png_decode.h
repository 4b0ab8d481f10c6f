// Decoding a whole PNG file held in memory to 8-bit RGBA with straight alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace png2swf {

struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::unique_ptr<std::uint8_t[]> pixels;  // rows top to bottom, 4 bytes per pixel: R G B A
    std::size_t capacity = 0;                // bytes allocated at `pixels`
    std::size_t size() const { return std::size_t(width) * height * 4; }

    RgbaImage() = default;
    // Moving leaves an empty image behind (no capacity without a buffer).
    RgbaImage(RgbaImage&& other) noexcept { *this = std::move(other); }
    RgbaImage& operator=(RgbaImage&& other) noexcept {
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
        pixels = std::move(other.pixels);
        capacity = std::exchange(other.capacity, 0);
        return *this;
    }
};

// Every PNG variant: bit depths 1 to 16, grey, palette with tRNS, RGB, alpha, Adam7.
// Sub-byte grey is scaled to the full range, 16-bit samples are rounded to 8 bits, tRNS
// becomes alpha, gamma and colour profile chunks are ignored. Images wider or higher than
// `max_side` are refused. Throws Failure (without subject) for damaged data.
// `recycled`: an image whose buffer may be reused, which saves the page faults of a fresh
// allocation for every image.
RgbaImage decode_png(const std::uint8_t* data, std::size_t size, std::uint32_t max_side = 65535,
                     RgbaImage recycled = {});

// The same with libspng; kept for measuring the two libraries against each other.
RgbaImage decode_png_spng(const std::uint8_t* data, std::size_t size, std::uint32_t max_side = 65535);

// Allocates the pixel buffer, turning exhaustion into a Failure.
std::unique_ptr<std::uint8_t[]> allocate_pixels(std::uint32_t width, std::uint32_t height, unsigned bytes_per_pixel);

// Gives `image` the size width x height in RGBA, keeping its buffer when that is large
// enough; the pixels are left undefined. Throws Failure like allocate_pixels().
void resize_image(RgbaImage& image, std::uint32_t width, std::uint32_t height);

// Makes `to` a copy of `from`, keeping its buffer when that is large enough. Throws
// Failure like allocate_pixels().
void copy_image(const RgbaImage& from, RgbaImage& to);

// Whether `a` and `b` have the same size and the same bytes in every pixel.
bool same_image(const RgbaImage& a, const RgbaImage& b);

}  // namespace png2swf
