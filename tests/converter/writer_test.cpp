// Byte-level tests of the SWF writer pieces against bytes built by hand from the format.
#include "bitmap.h"
#include "converter.h"
#include "png_encode.h"
#include "stored_bitmap.h"
#include "swf.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace png2swf;
using namespace testing_png2swf;
using B = std::vector<std::uint8_t>;

TEST(SwfRecords, RectMatchesHandEncodedBits) {
    struct Case {
        std::int32_t xmax, ymax;
        B bytes;
    } cases[] = {
        // Nbits 12 (01100), 0, 2000, 0, 1000: the 100 x 50 px stage.
        {2000, 1000, {0x60, 0x00, 0x3E, 0x80, 0x00, 0x1F, 0x40}},
        // Nbits 15 (01111), 0, 11000, 0, 8000: the 550 x 400 px stage.
        {11000, 8000, {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00}},
        // Nbits 6 (00110), 0, 20, 0, 20: 1 x 1 px.
        {20, 20, {0x30, 0x0A, 0x00, 0xA0}},
        // Nbits 0: five zero bits, padded.
        {0, 0, {0x00}},
    };
    for (const Case& c : cases) {
        B out;
        swf::rect(out, 0, c.xmax, 0, c.ymax);
        EXPECT_EQ(out, c.bytes) << c.xmax << " x " << c.ymax;
    }
}

TEST(SwfRecords, MatrixMatchesHandEncodedBits) {
    swf::Matrix scale20;
    scale20.has_scale = true;
    scale20.scale_x = scale20.scale_y = 20 << 16;
    swf::Matrix moved;
    moved.translate_x = 200;
    moved.translate_y = -40;
    struct Case {
        swf::Matrix m;
        B bytes;
    } cases[] = {
        // HasScale 1, NScaleBits 22 (10110), 20.0, 20.0, HasRotate 0, NTranslateBits 0.
        {scale20, {0xD9, 0x40, 0x00, 0x05, 0x00, 0x00, 0x00}},
        // HasScale 0, HasRotate 0, NTranslateBits 9 (01001), 200 (011001000), -40 (111011000).
        {moved, {0x12, 0xC8, 0xEC, 0x00}},
        // Identity: 0, 0, NTranslateBits 0.
        {swf::Matrix{}, {0x00}},
    };
    for (const Case& c : cases) {
        B out;
        swf::matrix(out, c.m);
        EXPECT_EQ(out, c.bytes);
    }
}

TEST(SwfRecords, TagHeadersShortAndLong) {
    struct Case {
        std::uint16_t code;
        std::uint32_t length;
        bool force_long;
        B bytes;
    } cases[] = {
        {swf::kShowFrame, 0, false, {0x40, 0x00}},                                    // 1 << 6
        {swf::kEnd, 0, false, {0x00, 0x00}},                                          // 0
        {swf::kDefineShape, 62, false, {0xBE, 0x00}},                                 // 2 << 6 | 62: last short length
        {swf::kDefineShape, 63, false, {0xBF, 0x00, 0x3F, 0x00, 0x00, 0x00}},         // 63 needs the long form
        {swf::kDefineBitsLossless2, 1000, false, {0x3F, 0x09, 0xE8, 0x03, 0x00, 0x00}},  // 36 << 6 | 0x3F, UI32 1000
        {swf::kDefineBitsLossless, 10, true, {0x3F, 0x05, 0x0A, 0x00, 0x00, 0x00}},   // bitmap tags: always long
    };
    for (const Case& c : cases) {
        B out;
        swf::tag_header(out, c.code, c.length, c.force_long);
        EXPECT_EQ(out, c.bytes) << "code " << c.code << " length " << c.length;
    }
}

TEST(SwfRecords, FixedTags) {
    B out;
    swf::file_attributes(out);
    swf::set_background_color(out, 0xFF, 0xFF, 0xFF);
    swf::show_frame(out);
    swf::end(out);
    const B expected = {
        0x44, 0x11, 0x00, 0x00, 0x00, 0x00,  // FileAttributes (69), 4 bytes, no flags
        0x43, 0x02, 0xFF, 0xFF, 0xFF,        // SetBackgroundColor (9), white
        0x40, 0x00,                          // ShowFrame
        0x00, 0x00,                          // End
    };
    EXPECT_EQ(out, expected);
}

TEST(SwfRecords, HeaderRateFieldIsFractionThenInteger) {
    struct Case {
        std::uint16_t field;
        std::uint8_t lo, hi;
    } cases[] = {{12 * 256, 0x00, 0x0C}, {128, 0x80, 0x00}, {7672, 0xF8, 0x1D}, {0x7FFF, 0xFF, 0x7F}};
    for (const Case& c : cases) {
        B out;
        swf::file_header(out, 0x01020304, 1, 1, c.field, 3);
        const B expected = {'F', 'W', 'S', 8,         // signature, version 8
                            0x04, 0x03, 0x02, 0x01,    // FileLength, little-endian
                            0x30, 0x0A, 0x00, 0xA0,    // RECT 0..20 x 0..20
                            c.lo, c.hi,                // FrameRate 8.8
                            0x03, 0x00};               // FrameCount
        EXPECT_EQ(out, expected);
    }
}

TEST(SwfRecords, BitmapShapeMatchesWorkedExample) {
    B out;
    swf::define_bitmap_shape(out, 2, 1, 100, 50);
    const B expected = {
        0xA3, 0x00,                                // DefineShape (2), length 35
        0x02, 0x00,                                // ShapeId 2
        0x60, 0x00, 0x3E, 0x80, 0x00, 0x1F, 0x40,  // bounds 0..2000 x 0..1000
        0x01,                                      // one fill style
        0x43, 0x01, 0x00,                          // clipped, not smoothed, bitmap 1
        0xD9, 0x40, 0x00, 0x05, 0x00, 0x00, 0x00,  // matrix: scale 20.0 x 20.0
        0x00,                                      // no line styles
        0x10,                                      // NumFillBits 1, NumLineBits 0
        // style change (FillStyle1 = 1, move to 0, 0), edges +2000 x, +1000 y, -2000 x, -1000 y, end
        0x14, 0x27, 0xA1, 0xF4, 0x39, 0x5F, 0x47, 0x44, 0x18, 0x72, 0xC1, 0x80, 0x00};
    EXPECT_EQ(out, expected);
}

// Reads the edges of a shape written by define_bitmap_shape and walks them.
TEST(SwfRecords, LongEdgesAreSplitAndStillCloseTheRectangle) {
    B out;
    swf::define_bitmap_shape(out, 2, 1, 65535, 3300);  // 1,310,700 x 66,000 twips
    // Long tag header (body over 62 bytes): skip 6 header bytes, id, RECT, styles.
    ASSERT_EQ(out[0] & 0x3F, 0x3F);
    std::size_t at = 6 + 2;
    const unsigned nbits = out[at] >> 3;
    at += (5 + 4 * nbits + 7) / 8;
    at += 1 + 3 + 7 + 1 + 1;  // fill count, fill style, matrix, line count, bits
    std::size_t bit = at * 8;
    auto ub = [&](unsigned n) {
        std::uint32_t v = 0;
        for (unsigned i = 0; i < n; ++i, ++bit) v = v << 1 | ((out.at(bit / 8) >> (7 - bit % 8)) & 1u);
        return v;
    };
    auto sb = [&](unsigned n) {
        const std::uint32_t v = ub(n);
        return (v >> (n - 1)) ? std::int64_t(v) - (std::int64_t(1) << n) : std::int64_t(v);
    };
    ASSERT_EQ(ub(6), 0b000101u);  // style change: FillStyle1, MoveTo
    const unsigned move_bits = ub(5);
    EXPECT_EQ(sb(move_bits), 0);
    EXPECT_EQ(sb(move_bits), 0);
    EXPECT_EQ(ub(1), 1u);
    std::int64_t x = 0, y = 0, max_x = 0, max_y = 0;
    int edges = 0;
    while (ub(1) == 1) {
        ASSERT_EQ(ub(1), 1u) << "straight edge";
        const unsigned n = ub(4) + 2;
        ASSERT_EQ(ub(1), 0u) << "axis-aligned";
        const bool vertical = ub(1);
        const std::int64_t d = sb(n);
        EXPECT_LE(std::llabs(d), 65535);
        (vertical ? y : x) += d;
        max_x = std::max(max_x, x);
        max_y = std::max(max_y, y);
        ++edges;
    }
    EXPECT_EQ(ub(5), 0u);  // rest of the end record
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(max_x, 65535 * 20);
    EXPECT_EQ(max_y, 3300 * 20);
    EXPECT_EQ(edges, 2 * 20 + 2 * 2);  // 1,310,700 twips need 20 records, 66,000 need 2
}

TEST(SwfRecords, PlaceObjectNewAndReplace) {
    B first, next;
    swf::place_object(first, 2, false, 0, 0);
    swf::place_object(next, 4, true, 200, -40);
    EXPECT_EQ(first, (B{0x86, 0x06,               // PlaceObject2 (26), length 6
                        0x06,                     // HasMatrix | HasCharacter
                        0x01, 0x00, 0x02, 0x00,   // depth 1, character 2
                        0x00}));                  // identity matrix
    EXPECT_EQ(next, (B{0x89, 0x06,                // length 9
                       0x07,                      // HasMatrix | HasCharacter | Move
                       0x01, 0x00, 0x04, 0x00,    // depth 1, character 4
                       0x12, 0xC8, 0xEC, 0x00})); // translate 200, -40 twips
}

TEST(SwfRecords, RemoveObjectAndPlaceAtDepth) {
    B out;
    swf::remove_object(out, 2);
    swf::place_object(out, 5, false, 0, 0, 2);
    EXPECT_EQ(out, (B{0x02, 0x07, 0x02, 0x00,               // RemoveObject2 (28), length 2, depth 2
                      0x86, 0x06, 0x06, 0x02, 0x00, 0x05, 0x00, 0x00}));  // PlaceObject2 at depth 2
}

TEST(SwfRecords, BitmapTagHeads) {
    B mapped, direct, png;
    swf::define_bits_lossless_head(mapped, false, 1, 3, 2, 1, 2, 10);
    swf::define_bits_lossless_head(direct, true, 7, 5, 300, 2, 0, 100);
    swf::define_bits_jpeg2_head(png, 3, 1000);
    EXPECT_EQ(mapped, (B{0x3F, 0x05, 0x12, 0x00, 0x00, 0x00,  // DefineBitsLossless, long, 8 + 10 bytes
                         0x01, 0x00, 0x03,                    // id 1, format 3
                         0x02, 0x00, 0x01, 0x00,              // 2 x 1
                         0x01}));                             // 2 colours - 1
    EXPECT_EQ(direct, (B{0x3F, 0x09, 0x6B, 0x00, 0x00, 0x00,  // DefineBitsLossless2, 7 + 100 bytes
                         0x07, 0x00, 0x05,                    // id 7, format 5
                         0x2C, 0x01, 0x02, 0x00}));           // 300 x 2
    EXPECT_EQ(png, (B{0x7F, 0x05, 0xEA, 0x03, 0x00, 0x00,     // DefineBitsJPEG2 (21), 2 + 1000 bytes
                      0x03, 0x00}));                          // id 3
}

// A whole movie of one red pixel at 2 images per second, byte for byte. Only the
// compressed bitmap is compared after inflating, since any valid deflate stream will do.
TEST(SwfMovieBytes, OneRedPixel) {
    ScratchDir dir;
    PngFixture red;
    red.samples = {255, 0, 0};
    write_png(dir / "red.png", red);
    Options o;
    o.inputs = {dir / "red.png"};
    o.output = dir / "red.swf";
    o.rate = 2;
    convert(o, [](const std::string&, const std::string& m) { ADD_FAILURE() << m; });
    const B file = read_file(o.output);

    const B head = {
        'F', 'W', 'S', 0x08,                 // uncompressed, version 8
        0, 0, 0, 0,                          // FileLength (checked below)
        0x30, 0x0A, 0x00, 0xA0,              // stage 0..20 x 0..20 twips
        0x00, 0x02,                          // 2.0 fps
        0x01, 0x00,                          // 1 frame
        0x44, 0x11, 0x00, 0x00, 0x00, 0x00,  // FileAttributes
        0x43, 0x02, 0xFF, 0xFF, 0xFF,        // white background
        0x3F, 0x05,                          // DefineBitsLossless, long header
    };
    ASSERT_GT(file.size(), head.size() + 4);
    B got_head(file.begin(), file.begin() + static_cast<long>(head.size()));
    got_head[4] = got_head[5] = got_head[6] = got_head[7] = 0;
    EXPECT_EQ(got_head, head);
    EXPECT_EQ(file[4] | file[5] << 8 | file[6] << 16 | file[7] << 24, static_cast<int>(file.size()));

    std::size_t at = head.size();
    const std::uint32_t len = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24;
    at += 4;
    EXPECT_EQ(B(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 7),
              (B{0x01, 0x00,     // bitmap id 1
                 0x05,           // format 5: one pixel is smaller unmapped
                 0x01, 0x00,     // width 1
                 0x01, 0x00}));  // height 1
    B pixel(5);
    uLongf n = pixel.size();
    ASSERT_EQ(uncompress(pixel.data(), &n, file.data() + at + 7, len - 7), Z_OK);
    pixel.resize(n);
    EXPECT_EQ(pixel, (B{0x00, 0xFF, 0x00, 0x00}));  // reserved 0, R G B
    at += len;

    const B tail = {
        0x9D, 0x00,                                // DefineShape, 29 bytes
        0x02, 0x00,                                // shape id 2
        0x30, 0x0A, 0x00, 0xA0,                    // bounds 0..20 x 0..20
        0x01, 0x43, 0x01, 0x00,                    // one clipped unsmoothed fill of bitmap 1
        0xD9, 0x40, 0x00, 0x05, 0x00, 0x00, 0x00,  // scale 20.0
        0x00, 0x10,                                // no lines; 1 fill bit, 0 line bits
        // move to 0,0 with fill 1; +20 x, +20 y, -20 x, -20 y (6-bit deltas); end
        0x14, 0x27, 0x41, 0x4D, 0x15, 0x34, 0x2C, 0xD1, 0xB0, 0x00,
        0x86, 0x06, 0x06, 0x01, 0x00, 0x02, 0x00, 0x00,  // PlaceObject2 shape 2 at depth 1
        0x40, 0x00,                                      // ShowFrame
        0x00, 0x00,                                      // End
    };
    EXPECT_EQ(B(file.begin() + static_cast<long>(at), file.end()), tail);
}

TEST(LosslessBitmaps, FormatAndVersionFollowColoursAndAlpha) {
    struct Case {
        const char* name;
        int format;
        bool alpha;
    } cases[] = {
        {"colours200", 3, false}, {"colours300", 5, false}, {"rgba8", 3, true}, {"wide3300", 5, false},
        {"palette4_trns", 3, true}, {"grey16", 3, false},
    };
    const auto variants = png_variants();
    for (const Case& c : cases) {
        const auto it = std::find_if(variants.begin(), variants.end(), [&](const auto& v) { return v.first == c.name; });
        ASSERT_NE(it, variants.end());
        const B bytes = png_bytes(it->second);
        RgbaImage img = decode_png(bytes.data(), bytes.size());
        Deflater d;
        const LosslessBitmap bm = encode_lossless(img, d, 0);
        EXPECT_EQ(bm.format, c.format) << c.name;
        EXPECT_EQ(bm.with_alpha, c.alpha) << c.name;
    }
}

TEST(LosslessBitmaps, PremultiplyRoundsExactly) {
    RgbaImage img;
    img.width = 256;
    img.height = 256;
    img.pixels = allocate_pixels(256, 256, 4);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            std::uint8_t* p = &img.pixels[(a * 256 + c) * 4];
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(c);
            p[3] = static_cast<std::uint8_t>(a);
        }
    premultiply(img);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            const int want = static_cast<int>(std::lround(c * a / 255.0));
            ASSERT_EQ(img.pixels[(a * 256 + c) * 4], want) << "c " << c << " a " << a;
        }
}

// Our PNG writer, read back by libpng: every palette depth (odd widths, so that rows end
// inside a byte), with and without a transparent colour, and RGB and RGBA with filters.
TEST(PngBitmaps, DecodeToThePixelsWritten) {
    struct Case {
        int colours;         // distinct opaque colours, 0: a picture of 299 colours with grain
        bool transparent;    // some pixels fully transparent (one more colour)
        int bits_or_type;    // palette bit depth, or colour type 2 / 6 for pictures
    } cases[] = {{2, false, 1}, {3, true, 2}, {16, false, 4}, {17, true, 8}, {256, false, 8},
                 {0, false, 2}, {0, true, 6}};
    for (const Case& c : cases) {
        const std::uint32_t w = c.colours ? 13 : 23, h = c.colours ? 7 : 13;
        RgbaImage img;
        resize_image(img, w, h);
        std::uint32_t seed = 5;
        for (std::uint32_t i = 0; i < w * h; ++i) {
            std::uint8_t* p = &img.pixels[i * 4];
            seed = seed * 1103515245u + 12345u;
            const std::uint32_t k = c.colours ? i % static_cast<std::uint32_t>(c.colours) : 0;
            p[0] = static_cast<std::uint8_t>(c.colours ? k * 7 : i);
            p[1] = static_cast<std::uint8_t>(c.colours ? k : (i >> 8) + (seed >> 16) % 5 * 2);
            p[2] = static_cast<std::uint8_t>(c.colours ? 255 - k : (seed >> 20) & 0xFF);
            p[3] = 255;
        }
        if (c.transparent) std::memset(img.pixels.get(), 0, 4 * 5);  // the first five pixels
        const std::string what = std::to_string(c.colours) + " colours" + (c.transparent ? ", transparent" : "");
        Deflater deflater;
        Scratch filtered, out;
        ColourMap map;
        std::size_t size = 0;
        if (map_colours(img, c.transparent, map, nullptr)) {
            ASSERT_NE(c.colours, 0) << what;
            size = encode_png(map, c.transparent, w, h, deflater, filtered, out);
            EXPECT_EQ(out.data()[24], c.bits_or_type) << what;  // IHDR bit depth
            EXPECT_EQ(out.data()[25], 3) << what;
        } else {
            size = encode_png(img, c.transparent, deflater, filtered, out);
            EXPECT_EQ(out.data()[25], c.bits_or_type) << what;  // IHDR colour type
        }
        const RgbaImage back = decode_png(out.data(), size);
        ASSERT_EQ(back.width, w);
        ASSERT_EQ(back.height, h);
        EXPECT_EQ(B(back.pixels.get(), back.pixels.get() + back.size()), B(img.pixels.get(), img.pixels.get() + img.size()))
            << what;
    }
}

// Half-transparent pixels are stored losslessly: players premultiply PNG colours in their
// own way (Ruffle rounds down), lossless bitmaps hold the rounded values.
TEST(PngBitmaps, HalfTransparentPixelsStayLossless) {
    for (const std::uint8_t alpha : {std::uint8_t(0), std::uint8_t(1), std::uint8_t(128), std::uint8_t(254), std::uint8_t(255)}) {
        RgbaImage img;
        resize_image(img, 300, 300);  // beyond kTryBothFormatsPixels: PNG unless half transparent
        for (std::size_t i = 0; i < img.size(); i += 4) {
            img.pixels[i] = static_cast<std::uint8_t>(i * 7 / 4);
            img.pixels[i + 1] = static_cast<std::uint8_t>(i / 1200);
            img.pixels[i + 2] = static_cast<std::uint8_t>(i / 4 % 300);
            img.pixels[i + 3] = 255;
        }
        img.pixels[4 * 1000 + 3] = alpha;
        Deflater deflater;
        Scratch filtered;
        const StoredBitmap stored = store_bitmap(img, false, deflater, filtered);
        EXPECT_EQ(stored.png, alpha == 0 || alpha == 255) << int(alpha);
    }
}
