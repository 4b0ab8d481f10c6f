#include "swf.h"

#include <algorithm>
#include <cassert>

namespace png2swf::swf {

void rect(Bytes& out, std::int32_t xmin, std::int32_t xmax, std::int32_t ymin, std::int32_t ymax) {
    const unsigned n = std::max({signed_bits(xmin), signed_bits(xmax), signed_bits(ymin), signed_bits(ymax)});
    BitWriter bits(out);
    bits.ub(n, 5);
    bits.sb(xmin, n);
    bits.sb(xmax, n);
    bits.sb(ymin, n);
    bits.sb(ymax, n);
}

void matrix(Bytes& out, const Matrix& m) {
    BitWriter bits(out);
    bits.ub(m.has_scale ? 1 : 0, 1);
    if (m.has_scale) {
        const unsigned n = std::max(signed_bits(m.scale_x), signed_bits(m.scale_y));
        bits.ub(n, 5);
        bits.sb(m.scale_x, n);
        bits.sb(m.scale_y, n);
    }
    bits.ub(0, 1);  // HasRotate
    const unsigned n = std::max(signed_bits(m.translate_x), signed_bits(m.translate_y));
    bits.ub(n, 5);
    bits.sb(m.translate_x, n);
    bits.sb(m.translate_y, n);
}

void file_header(Bytes& out, std::uint32_t file_length, std::uint32_t stage_width_px,
                 std::uint32_t stage_height_px, std::uint16_t rate_field, std::uint16_t frame_count) {
    ByteWriter w(out);
    w.u8('F');
    w.u8('W');
    w.u8('S');
    w.u8(kVersion);
    w.u32(file_length);
    rect(out, 0, static_cast<std::int32_t>(stage_width_px) * kTwipsPerPixel, 0,
         static_cast<std::int32_t>(stage_height_px) * kTwipsPerPixel);
    w.u16(rate_field);  // little-endian: fraction byte first, then the integer part
    w.u16(frame_count);
}

void tag_header(Bytes& out, std::uint16_t code, std::uint32_t body_length, bool force_long) {
    ByteWriter w(out);
    if (body_length < 0x3F && !force_long) {
        w.u16(static_cast<std::uint32_t>(code) << 6 | body_length);
    } else {
        w.u16(static_cast<std::uint32_t>(code) << 6 | 0x3Fu);
        w.u32(body_length);
    }
}

void file_attributes(Bytes& out) {
    tag_header(out, kFileAttributes, 4);
    ByteWriter(out).u32(0);
}

void set_background_color(Bytes& out, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    tag_header(out, kSetBackgroundColor, 3);
    ByteWriter w(out);
    w.u8(r);
    w.u8(g);
    w.u8(b);
}

void show_frame(Bytes& out) { tag_header(out, kShowFrame, 0); }
void end(Bytes& out) { tag_header(out, kEnd, 0); }

void define_bits_lossless_head(Bytes& out, bool with_alpha, std::uint16_t id, std::uint8_t format,
                               std::uint16_t width, std::uint16_t height, unsigned table_entries,
                               std::uint32_t zlib_size) {
    const bool mapped = format == 3;
    assert(!mapped || (table_entries >= 1 && table_entries <= 256));
    tag_header(out, with_alpha ? kDefineBitsLossless2 : kDefineBitsLossless, 7u + (mapped ? 1u : 0u) + zlib_size,
               /*force_long=*/true);
    ByteWriter w(out);
    w.u16(id);
    w.u8(format);
    w.u16(width);
    w.u16(height);
    if (mapped) w.u8(table_entries - 1);
}

void define_bits_jpeg2_head(Bytes& out, std::uint16_t id, std::uint32_t image_size) {
    tag_header(out, kDefineBitsJPEG2, 2u + image_size, /*force_long=*/true);
    ByteWriter(out).u16(id);
}

namespace {

// Straight edges along one axis, split so that no record exceeds the SB[17] delta limit.
void straight_edges(BitWriter& bits, bool vertical, std::int32_t delta) {
    while (delta != 0) {
        const std::int32_t step = std::clamp(delta, -kMaxEdgeTwips, kMaxEdgeTwips);
        const unsigned n = std::max(signed_bits(step), 2u);
        bits.ub(1, 1);      // TypeFlag: edge
        bits.ub(1, 1);      // StraightFlag
        bits.ub(n - 2, 4);  // NumBits
        bits.ub(0, 1);      // GeneralLineFlag: axis-aligned
        bits.ub(vertical ? 1 : 0, 1);
        bits.sb(step, n);
        delta -= step;
    }
}

}  // namespace

void define_bitmap_shape(Bytes& out, std::uint16_t shape_id, std::uint16_t bitmap_id, std::uint32_t width_px,
                         std::uint32_t height_px) {
    const std::int32_t w = static_cast<std::int32_t>(width_px) * kTwipsPerPixel;
    const std::int32_t h = static_cast<std::int32_t>(height_px) * kTwipsPerPixel;
    Bytes body;
    ByteWriter b(body);
    b.u16(shape_id);
    rect(body, 0, w, 0, h);
    b.u8(1);     // FillStyleCount
    b.u8(0x43);  // clipped bitmap fill, not smoothed
    b.u16(bitmap_id);
    Matrix fill;
    fill.has_scale = true;
    fill.scale_x = fill.scale_y = kTwipsPerPixel << 16;  // 20.0: one bitmap pixel per 20 twips
    matrix(body, fill);
    b.u8(0);  // LineStyleCount
    {
        BitWriter bits(body);
        bits.ub(1, 4);  // NumFillBits
        bits.ub(0, 4);  // NumLineBits
        // StyleChangeRecord: fill style 1 on the right, move to the origin.
        bits.ub(0, 1);  // TypeFlag
        bits.ub(0, 1);  // StateNewStyles
        bits.ub(0, 1);  // StateLineStyle
        bits.ub(1, 1);  // StateFillStyle1
        bits.ub(0, 1);  // StateFillStyle0
        bits.ub(1, 1);  // StateMoveTo
        bits.ub(1, 5);  // MoveBits: one bit, also for zero coordinates
        bits.sb(0, 1);
        bits.sb(0, 1);
        bits.ub(1, 1);  // FillStyle1
        // Clockwise on screen, so the interior lies to the right of every edge.
        straight_edges(bits, false, w);
        straight_edges(bits, true, h);
        straight_edges(bits, false, -w);
        straight_edges(bits, true, -h);
        bits.ub(0, 6);  // EndShapeRecord
    }
    tag_header(out, kDefineShape, static_cast<std::uint32_t>(body.size()));
    ByteWriter(out).bytes(body);
}

void place_object(Bytes& out, std::uint16_t character_id, bool replace, std::int32_t x_twips,
                  std::int32_t y_twips, std::uint16_t depth) {
    Bytes body;
    ByteWriter b(body);
    b.u8(0x04u | 0x02u | (replace ? 0x01u : 0u));  // HasMatrix, HasCharacter, [Move]
    b.u16(depth);
    b.u16(character_id);
    Matrix m;
    m.translate_x = x_twips;
    m.translate_y = y_twips;
    matrix(body, m);
    tag_header(out, kPlaceObject2, static_cast<std::uint32_t>(body.size()));
    ByteWriter(out).bytes(body);
}

void remove_object(Bytes& out, std::uint16_t depth) {
    tag_header(out, kRemoveObject2, 2);
    ByteWriter(out).u16(depth);
}

}  // namespace png2swf::swf
