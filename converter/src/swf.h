// Writers for the pieces of an SWF movie that a one-bitmap-per-frame slideshow uses.
// Each function appends the exact bytes of one record or tag to `out`.
#pragma once

#include "bitstream.h"

#include <cstdint>

namespace png2swf::swf {

inline constexpr std::uint8_t kVersion = 8;
inline constexpr std::int32_t kTwipsPerPixel = 20;
// The stage's colour, each of red, green and blue: white.
inline constexpr std::uint8_t kBackground = 0xFF;
// Longest straight edge one shape record can carry (SB[17]).
inline constexpr std::int32_t kMaxEdgeTwips = 65535;
// Largest bitmap side: the bitmap tags store width and height as UI16.
inline constexpr std::uint32_t kMaxSide = 65535;
inline constexpr std::uint32_t kMaxFrames = 65535;
inline constexpr std::uint32_t kMaxCharacterId = 65535;
// Longest tag body: the long tag header's length is read as signed 32-bit by some players.
inline constexpr std::uint64_t kMaxTagBody = 0x7FFFFFFFu;
// Highest header rate field (8.8 fixed point) that players read as positive: 127.996 fps.
inline constexpr std::uint16_t kMaxRateField = 0x7FFF;

enum TagCode : std::uint16_t {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kSetBackgroundColor = 9,
    kDefineBitsLossless = 20,
    kDefineBitsJPEG2 = 21,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kDefineBitsLossless2 = 36,
    kFileAttributes = 69,
};

// RECT: Nbits UB[5], then Xmin, Xmax, Ymin, Ymax as SB[Nbits], padded to a byte.
void rect(Bytes& out, std::int32_t xmin, std::int32_t xmax, std::int32_t ymin, std::int32_t ymax);

// MATRIX with an optional scale (16.16 fixed point) and a translation in twips; no rotation.
struct Matrix {
    bool has_scale = false;
    std::int32_t scale_x = 0x10000;
    std::int32_t scale_y = 0x10000;
    std::int32_t translate_x = 0;
    std::int32_t translate_y = 0;
};
void matrix(Bytes& out, const Matrix& m);

// The 12-byte-ish file header up to and including FrameCount. `file_length` is the final
// size of the whole file; `rate_field` is the 8.8 fixed-point frame rate.
void file_header(Bytes& out, std::uint32_t file_length, std::uint32_t stage_width_px,
                 std::uint32_t stage_height_px, std::uint16_t rate_field, std::uint16_t frame_count);
// Byte offset of FileLength inside the header, for patching it once the size is known.
inline constexpr std::size_t kFileLengthOffset = 4;

// Tag header: short form for bodies of up to 62 bytes unless `force_long`, long form otherwise.
void tag_header(Bytes& out, std::uint16_t code, std::uint32_t body_length, bool force_long = false);

void file_attributes(Bytes& out);  // all flags clear
void set_background_color(Bytes& out, std::uint8_t r, std::uint8_t g, std::uint8_t b);
void show_frame(Bytes& out);
void end(Bytes& out);

// Everything of a DefineBitsLossless(2) tag before its zlib data. `format` is 3 or 5;
// `table_entries` (1..256) only for format 3.
void define_bits_lossless_head(Bytes& out, bool with_alpha, std::uint16_t id, std::uint8_t format,
                               std::uint16_t width, std::uint16_t height, unsigned table_entries,
                               std::uint32_t zlib_size);

// Everything of a DefineBitsJPEG2 tag before the embedded image bytes.
void define_bits_jpeg2_head(Bytes& out, std::uint16_t id, std::uint32_t image_size);

// A DefineShape: a width x height pixel rectangle at the origin filled with bitmap
// `bitmap_id`, clipped and not smoothed, one bitmap pixel per 20 twips.
void define_bitmap_shape(Bytes& out, std::uint16_t shape_id, std::uint16_t bitmap_id,
                         std::uint32_t width_px, std::uint32_t height_px);

// PlaceObject2 with a translation: a new placement, or (replace) one that swaps the
// character already at `depth`.
void place_object(Bytes& out, std::uint16_t character_id, bool replace, std::int32_t x_twips,
                  std::int32_t y_twips, std::uint16_t depth = 1);

// RemoveObject2: takes the object at `depth` off the display list.
void remove_object(Bytes& out, std::uint16_t depth);

}  // namespace png2swf::swf
