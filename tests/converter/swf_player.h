// A minimal SWF player for the tests, written from the format alone and independent of
// the writer: it applies the display list tag by tag (define, place, move, replace,
// remove) and draws each frame at 1:1, pixel centres sampled without smoothing, over the
// background colour. Lossless bitmaps and PNG data in DefineBitsJPEG2 (decoded by the
// project's libpng decoder, premultiplied rounding down as Ruffle does) are read. Only
// what a bitmap slideshow uses is understood; anything else throws std::runtime_error,
// so a movie using more fails loudly.
#pragma once

#include "test_support.h"

#include <cstdint>
#include <map>
#include <vector>

namespace testing_png2swf {

struct PlayedMovie {
    int width = 0, height = 0;  // stage in pixels
    // One picture per ShowFrame: opaque RGBA rows, the stage as a player shows it.
    std::vector<std::vector<std::uint8_t>> frames;
    int most_objects = 0;   // the largest number of objects on the display list at a ShowFrame
    int bitmaps = 0;        // bitmap tags defined
    int png_bitmaps = 0;    // of them, PNG data in DefineBitsJPEG2
    int most_pieces = 0;    // the most rectangles in one shape
    // Every shape is one rectangle as large as its bitmap, showing all of it 1:1.
    bool shapes_show_whole_bitmaps = true;
};
// Where a player that stretches the movie may sample: at a pixel edge it may pick the
// pixel one further right or down, for the edges of the shapes (all alike, as they are
// drawn in the same stage coordinates) and for each object's bitmap fill on its own.
// Shifts of 0 or 1 stage pixel; fills at depths not listed are sampled at centres.
struct Shift {
    int x = 0, y = 0;
};
struct Sampling {
    Shift edges;
    std::map<int, Shift> fill_by_depth;
};

PlayedMovie play_swf(const SwfMovie& movie, const Sampling& sampling = {});

// What a player shows for straight RGBA `image` (width x height) centred on a white
// stage_width x stage_height stage: round(c * a / 255) + (255 - a) per channel.
std::vector<std::uint8_t> expected_frame(const std::vector<std::uint8_t>& image, int width, int height,
                                         int stage_width, int stage_height);

}  // namespace testing_png2swf
