// Every PNG variant through png2swf, read back by an independent decoder (ffmpeg's swf
// demuxer) and compared pixel by pixel with the samples the PNG was made from. The movies
// are made with --whole-frames, so that each bitmap is one whole image.
#include "png_decode.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace testing_png2swf;
using B = std::vector<std::uint8_t>;

namespace {

// Index and channel of the first difference, for a readable failure.
std::string first_difference(const B& got, const B& want, int width, bool colour_only = false) {
    if (got.size() != want.size()) return "sizes differ: " + std::to_string(got.size()) + " vs " + std::to_string(want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (colour_only && i % 4 == 3) continue;
        if (got[i] != want[i]) {
            const std::size_t p = i / 4;
            return "pixel (" + std::to_string(p % width) + ", " + std::to_string(p / width) + ") channel " +
                   std::to_string(i % 4) + ": " + std::to_string(got[i]) + " instead of " + std::to_string(want[i]);
        }
    }
    return "";
}

class Variants : public ::testing::TestWithParam<std::pair<std::string, PngFixture>> {};

}  // namespace

// The decoder alone, both libraries: exact 8-bit RGBA with straight alpha.
TEST_P(Variants, DecodersGiveTheSamples) {
    const PngFixture& fixture = GetParam().second;
    const B png = png_bytes(fixture);
    const B want = expected_rgba(fixture);
    using Decode = png2swf::RgbaImage (*)(const B&);
    const std::pair<const char*, Decode> decoders[] = {
        {"libpng", [](const B& data) { return png2swf::decode_png(data.data(), data.size()); }},
#ifdef PNG2SWF_HAVE_SPNG  // when libspng is installed
        {"libspng", [](const B& data) { return png2swf::decode_png_spng(data.data(), data.size()); }},
#endif
    };
    for (const auto& [library, decode] : decoders) {
        const png2swf::RgbaImage img = decode(png);
        ASSERT_EQ(img.width, fixture.width);
        ASSERT_EQ(img.height, fixture.height);
        const B got(img.pixels.get(), img.pixels.get() + img.size());
        EXPECT_EQ(first_difference(got, want, static_cast<int>(fixture.width)), "") << library;
    }
}

TEST_P(Variants, FfmpegShowsEveryPixel) {
    const PngFixture& fixture = GetParam().second;
    ScratchDir dir;
    write_png(dir / "in.png", fixture);
    // Whole frames: ffmpeg extracts bitmaps, which are then the images themselves.
    const RunResult r = run_png2swf({"--whole-frames", dir / "in.png", "-o", dir / "out.swf"});
    ASSERT_EQ(r.exit_code, 0) << r.err;

    const B want_straight = expected_rgba(fixture);
    bool transparent = false;
    for (std::size_t i = 3; i < want_straight.size(); i += 4) transparent |= want_straight[i] != 255;
    const B want = premultiplied(want_straight);

    const SwfMovie movie = parse_swf(read_file(dir / "out.swf"));
    const auto bitmap_tag = std::find_if(movie.tags.begin(), movie.tags.end(),
                                         [](const SwfTag& t) { return t.code == 20 || t.code == 36; });
    ASSERT_NE(bitmap_tag, movie.tags.end());
    const SwfBitmap bitmap = parse_bitmap(*bitmap_tag);
    EXPECT_EQ(bitmap.code, transparent ? 36 : 20) << "Lossless2 exactly when there is transparency";
    EXPECT_EQ(movie.stage_xmax, static_cast<int>(fixture.width) * 20);
    EXPECT_EQ(movie.stage_ymax, static_cast<int>(fixture.height) * 20);

    // The tag's content read by the test's own zlib-based reader: every pixel, exactly.
    const int width = static_cast<int>(fixture.width);
    EXPECT_EQ(first_difference(bitmap_premultiplied_rgba(bitmap), want, width), "") << "format " << bitmap.format;

    // ffmpeg 5.1 has two known faults with colour-mapped bitmaps: every Lossless2 table
    // entry gets the alpha of entry 0, and the rows' padding to 4 bytes is read as pixels.
    // The comparison reproduces both, so everything else must match exactly.
    const bool alpha_unreliable = transparent && bitmap.format == 3;
    B seen_by_ffmpeg = want;
    if (bitmap.format == 3 && width % 4 != 0) {
        const int stride = (width + 3) & ~3;
        const std::uint8_t index0 = bitmap.raw[bitmap.table_entries * (bitmap.code == 36 ? 4 : 3)];
        B pad_colour(want.begin(), want.begin() + 4);  // entry 0 is the first pixel's colour
        EXPECT_EQ(index0, 0);
        B stream;
        for (int y = 0; y < static_cast<int>(fixture.height); ++y) {
            stream.insert(stream.end(), want.begin() + y * width * 4, want.begin() + (y + 1) * width * 4);
            for (int x = width; x < stride; ++x) stream.insert(stream.end(), pad_colour.begin(), pad_colour.end());
        }
        seen_by_ffmpeg.assign(stream.begin(), stream.begin() + static_cast<long>(want.size()));
    }
    const auto frames = ffmpeg_frames(dir / "out.swf", width, static_cast<int>(fixture.height));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(first_difference(frames[0], seen_by_ffmpeg, width, alpha_unreliable), "") << "format " << bitmap.format;
}

INSTANTIATE_TEST_SUITE_P(Png, Variants, ::testing::ValuesIn(png_variants()),
                         [](const auto& param_info) { return param_info.param.first; });

// Many images through the worker threads: ffmpeg must see each one, in input order.
TEST(ManyImages, EveryFrameInOrder) {
    ScratchDir dir;
    std::vector<std::string> args{"-r", "5", "--whole-frames"};
    std::vector<B> want;
    for (std::uint32_t i = 0; i < 9; ++i) {
        PngFixture s;
        s.width = 40;
        s.height = 30;
        s.colour_type = 6;
        std::uint32_t v = 12345 + i * 7919;
        for (std::uint32_t p = 0; p < s.width * s.height; ++p) {
            v = v * 1103515245u + 12345u;
            // Opaque noise with a distinct corner per image: over 256 colours, format 5.
            s.samples.insert(s.samples.end(), {std::uint16_t(p == 0 ? i : (v >> 8) & 0xFF), std::uint16_t((v >> 16) & 0xFF),
                                               std::uint16_t((v >> 24) & 0xFF), 255});
        }
        const std::string name = dir / ("img" + std::to_string(i) + ".png");
        write_png(name, s);
        args.push_back(name);
        want.push_back(expected_rgba(s));
    }
    args.insert(args.end(), {"-o", dir / "many.swf"});
    const RunResult r = run_png2swf(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto frames = ffmpeg_frames(dir / "many.swf", 40, 30);
    ASSERT_EQ(frames.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(first_difference(frames[i], want[i], 40), "") << "image " << i;
}
