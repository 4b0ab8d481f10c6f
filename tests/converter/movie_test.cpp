// Animations through png2swf, played back frame by frame by the tests' own SWF player:
// every frame must show exactly its image, however the movie stores only what changed.
#include "swf_player.h"
#include "test_support.h"

#include <cstdio>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace testing_png2swf;
using B = std::vector<std::uint8_t>;

namespace {

// A straight RGBA image.
struct Image {
    int width = 0, height = 0;
    B rgba;
    Image(int w, int h) : width(w), height(h), rgba(std::size_t(w) * h * 4) {}
    std::uint8_t* at(int x, int y) { return &rgba[(std::size_t(y) * width + x) * 4]; }
    void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        std::uint8_t* p = at(x, y);
        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
};

// Smooth colours with a little grain: well over 256 colours, like a photo.
Image picture(int w, int h, std::uint32_t seed = 1) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = static_cast<int>((seed >> 16) % 5) - 2;
            img.set(x, y, static_cast<std::uint8_t>(std::clamp(x * 255 / w + grain, 0, 255)),
                    static_cast<std::uint8_t>(std::clamp(y * 255 / h - grain, 0, 255)),
                    static_cast<std::uint8_t>((x * y) & 0xFF));
        }
    return img;
}

// A sprite of `w` x `h` with colour and alpha patterns drawn at (x0, y0), clipped.
void draw_sprite(Image& img, int x0, int y0, int w, int h, std::uint8_t alpha = 255) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int px = x0 + x, py = y0 + y;
            if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
            img.set(px, py, static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(200 - 20 * y),
                    static_cast<std::uint8_t>((x ^ y) * 16), alpha);
        }
}

void write_image(const std::string& path, const Image& image) {
    PngFixture f;
    f.width = static_cast<std::uint32_t>(image.width);
    f.height = static_cast<std::uint32_t>(image.height);
    f.colour_type = 6;
    f.samples.assign(image.rgba.begin(), image.rgba.end());
    write_png(path, f);
}

struct Result {
    SwfMovie movie;
    PlayedMovie played;
    std::size_t bytes = 0;
};

// Writes the images, converts them and plays the movie; every frame must be exact.
Result convert_and_play(const ScratchDir& dir, const std::vector<Image>& images,
                        std::vector<std::string> options = {}, const std::string& name = "out.swf") {
    std::vector<std::string> args = options;
    int stage_w = 0, stage_h = 0;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string path = dir / (name + "-" + std::to_string(i) + ".png");
        write_image(path, images[i]);
        args.push_back(path);
        stage_w = std::max(stage_w, images[i].width);
        stage_h = std::max(stage_h, images[i].height);
    }
    args.insert(args.end(), {"-o", dir / name});
    const RunResult r = run_png2swf(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    Result out;
    const B file = read_file(dir / name);
    out.bytes = file.size();
    out.movie = parse_swf(file);
    out.played = play_swf(out.movie);
    EXPECT_EQ(out.played.width, stage_w);
    EXPECT_EQ(out.played.height, stage_h);
    EXPECT_TRUE(out.played.shapes_show_whole_bitmaps) << name << ": every bitmap is a picture, shown whole";
    const std::size_t frames = out.played.frames.size();
    EXPECT_EQ(frames, out.movie.frame_count);
    EXPECT_EQ(frames % images.size(), 0u);
    const std::size_t hold = frames / images.size();
    for (std::size_t f = 0; f < frames; ++f) {
        const Image& img = images[f / hold];
        const B want = expected_frame(img.rgba, img.width, img.height, stage_w, stage_h);
        const B& got = out.played.frames[f];
        const auto diff = std::mismatch(got.begin(), got.end(), want.begin());
        if (diff.first != got.end()) {
            const std::size_t p = static_cast<std::size_t>(diff.first - got.begin()) / 4;
            ADD_FAILURE() << name << ": frame " << f << " (image " << f / hold << ") differs at pixel (" << p % stage_w
                          << ", " << p / stage_w << ")";
            break;
        }
    }
    return out;
}

// Plays `movie` as a stretching player may (see Sampling): the shapes' edges and each
// layer's bitmap each possibly one pixel right or down of the centre. Every frame must
// then show at each pixel what its image shows there or one pixel right, down or both
// (the background beyond the stage): never a pixel of an earlier image.
void expect_no_old_picture(const std::string& name, const SwfMovie& movie, const std::vector<Image>& images) {
    const Shift shifts[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const int w = movie.stage_xmax / 20, h = movie.stage_ymax / 20;
    std::vector<B> wanted;
    for (const Image& img : images) wanted.push_back(expected_frame(img.rgba, img.width, img.height, w, h));
    const B white{255, 255, 255, 255};
    for (const Shift& edges : shifts)
        for (const Shift& under : shifts)
            for (const Shift& over : shifts) {
                const PlayedMovie played = play_swf(movie, {edges, {{1, under}, {2, over}}});
                const std::size_t hold = played.frames.size() / images.size();
                for (std::size_t f = 0; f < played.frames.size(); ++f)
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x) {
                            const std::uint8_t* got = &played.frames[f][(std::size_t(y) * w + x) * 4];
                            bool shown = false;
                            for (int d = 0; d < 4 && !shown; ++d) {
                                const int u = x + (d & 1), v = y + (d >> 1);
                                const std::uint8_t* want =
                                    u < w && v < h ? &wanted[f / hold][(std::size_t(v) * w + u) * 4] : white.data();
                                shown = std::equal(got, got + 4, want);
                            }
                            if (!shown) {
                                ADD_FAILURE() << name << ": frame " << f << " shows an old picture at (" << x << ", " << y
                                              << ") with edges shifted (" << edges.x << ", " << edges.y
                                              << "), the whole image's fill (" << under.x << ", " << under.y
                                              << "), the patch's (" << over.x << ", " << over.y << ")";
                                return;
                            }
                        }
            }
}

int count_tags(const SwfMovie& m, int code) {
    return static_cast<int>(std::count_if(m.tags.begin(), m.tags.end(), [&](const SwfTag& t) { return t.code == code; }));
}

}  // namespace

// A sprite moving over a still picture, leaving it and coming back, at an odd stage size.
TEST(ChangedRegions, SpriteOverPicture) {
    ScratchDir dir;
    std::vector<Image> images;
    const int steps[][2] = {{10, 8}, {15, 11}, {20, 14}, {20, 14}, {60, 40}, {75, 55}, {-5, -4}, {10, 8}};
    for (const auto& s : steps) {
        Image img = picture(81, 61);
        draw_sprite(img, s[0], s[1], 13, 9);
        images.push_back(img);
    }
    images.push_back(picture(81, 61));  // the sprite gone
    const Result delta = convert_and_play(dir, images, {"-r", "4"}, "delta.swf");
    const Result whole = convert_and_play(dir, images, {"-r", "4", "--whole-frames"}, "whole.swf");
    // 7 different pictures: the first comes back at the end, one is repeated.
    EXPECT_EQ(whole.played.bitmaps, 7);
    EXPECT_LE(delta.played.bitmaps, 7);
    EXPECT_LE(delta.played.most_objects, 2);
    EXPECT_EQ(whole.played.most_objects, 1);
    EXPECT_LT(delta.bytes * 3, whole.bytes) << "patches should be far smaller than whole pictures";
}

// Light noise in every pixel of every frame of a photo-like picture: whole images, each
// one bitmap of the picture's own size, PNG-coded (its row filters suit such pictures).
TEST(ChangedRegions, NoiseEverywhere) {
    ScratchDir dir;
    std::vector<Image> images;
    for (std::uint32_t i = 0; i < 5; ++i) images.push_back(picture(403, 237, 7 + i));
    const Result r = convert_and_play(dir, images, {"-r", "10"});
    EXPECT_EQ(r.played.bitmaps, 5);
    EXPECT_EQ(r.played.png_bitmaps, 5);
    EXPECT_EQ(r.played.most_objects, 1);
    EXPECT_EQ(r.played.most_pieces, 1);
    const Result whole = convert_and_play(dir, images, {"-r", "10", "--whole-frames"}, "whole.swf");
    EXPECT_EQ(whole.played.png_bitmaps, 0) << "--whole-frames keeps lossless bitmaps, which ffmpeg extracts";
    EXPECT_LT(r.bytes * 10, whole.bytes * 8) << "PNG coding should be well over 20 % smaller";
}

// A half-transparent sprite moving over a fully transparent stage, whose transparent
// pixels hold different colour bytes from frame to frame.
TEST(ChangedRegions, TransparentSpriteOnTransparentStage) {
    ScratchDir dir;
    std::vector<Image> images;
    for (int i = 0; i < 6; ++i) {
        Image img(33, 21);
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 33; ++x) img.set(x, y, static_cast<std::uint8_t>(x * i), 7, static_cast<std::uint8_t>(y), 0);
        draw_sprite(img, 3 * i, i, 9, 7, i % 2 ? 128 : 255);
        images.push_back(img);
    }
    const Result r = convert_and_play(dir, images);
    EXPECT_LE(r.played.most_objects, 2);
}

// Parts of an opaque picture turning transparent and back: never drawn over the old pixels.
TEST(ChangedRegions, RegionTurnsTransparent) {
    ScratchDir dir;
    const Image base = picture(30, 20);
    std::vector<Image> images{base};
    Image clear = base, half = base, edge = base;
    for (int y = 5; y < 12; ++y)
        for (int x = 4; x < 20; ++x) {
            clear.at(x, y)[3] = 0;
            half.at(x, y)[3] = 100;
        }
    edge.at(29, 19)[3] = 254;  // one pixel, just below opaque
    for (const Image& img : {clear, half, base, edge, base, half}) images.push_back(img);
    convert_and_play(dir, images);
}

// Repeats: the same picture again costs only frames, the same content from another file
// shares its bitmap, with and without --whole-frames.
TEST(ChangedRegions, IdenticalImages) {
    ScratchDir dir;
    const Image a = picture(24, 16, 1), b = picture(24, 16, 2);
    const std::vector<Image> images{a, a, b, b, a, b};
    for (bool whole : {false, true}) {
        std::vector<std::string> options{"-r", "2"};
        if (whole) options.push_back("--whole-frames");
        const Result r = convert_and_play(dir, images, options, whole ? "whole.swf" : "delta.swf");
        EXPECT_EQ(r.played.bitmaps, 2) << (whole ? "whole" : "delta");
        EXPECT_EQ(count_tags(r.movie, 2), 2);
        // Without --whole-frames the second image adds nothing but its frame.
        if (!whole) {
            int shown = 0;
            for (const SwfTag& t : r.movie.tags) {
                if (t.code == 1) ++shown;
                if (shown == 1 && t.code != 1) ADD_FAILURE() << "tag " << t.code << " for a repeated image";
                if (shown == 1 && t.code == 1) break;
            }
        }
    }
}

// The smallest and odd sizes, and images of different sizes centred on one stage.
TEST(ChangedRegions, TinyOddAndMixedSizes) {
    ScratchDir dir;
    std::vector<Image> dots;
    const std::uint8_t colours[][4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 0},
                                       {0, 0, 255, 90}, {9, 9, 9, 255}};
    for (const auto& c : colours) {
        Image dot(1, 1);
        dot.set(0, 0, c[0], c[1], c[2], c[3]);
        dots.push_back(dot);
    }
    convert_and_play(dir, dots, {}, "dots.swf");

    Image odd = picture(7, 5), odd2 = odd;
    draw_sprite(odd2, 6, 4, 3, 3);
    Image small = picture(3, 3, 9), tall = picture(2, 9, 4);
    convert_and_play(dir, {odd, odd2, small, odd, tall, odd2, odd2}, {}, "mixed.swf");
}

// Held frames keep their timing; a long animation keeps the display list small.
TEST(ChangedRegions, HeldFramesAndLongAnimations) {
    ScratchDir dir;
    std::vector<Image> images;
    for (int i = 0; i < 4; ++i) {
        Image img = picture(20, 12);
        draw_sprite(img, i * 4, 2, 5, 5);
        images.push_back(img);
    }
    const Result held = convert_and_play(dir, images, {"-r", "0,333333333333333"}, "held.swf");
    EXPECT_EQ(held.movie.frame_count, 4 * 3);
    EXPECT_EQ(held.movie.rate_field, 0x0100);

    std::vector<Image> many;
    for (int i = 0; i < 300; ++i) {
        Image img = picture(16, 16);
        draw_sprite(img, (i * 3) % 19 - 2, (i * 5) % 17 - 1, 3, 3, i % 7 ? 255 : 40);
        many.push_back(img);
    }
    const Result r = convert_and_play(dir, many, {"-r", "30"}, "many.swf");
    EXPECT_LE(r.played.most_objects, 2);
}

// A movie has 65,535 character ids, two for each bitmap and its shape. The longest movie
// of a few files whose changes keep coming back must not run out of them; a movie of
// more different files than they allow is refused before anything is written.
TEST(ChangedRegions, CharacterIdsLastForLongMovies) {
    ScratchDir dir;
    std::vector<Image> images;  // two small changes of the first: each return takes a patch
    std::string list;
    for (int i = 0; i < 3; ++i) {
        Image img = picture(8, 8, 3);
        if (i) img.set(i, i, 0, 0, 255);
        images.push_back(img);
        write_image(dir / ("few" + std::to_string(i) + ".png"), img);
    }
    const int frames = 60000;
    for (int i = 0; i < frames; ++i) list += dir / ("few" + std::to_string(i % 3) + ".png\n");
    write_file(dir / "few.list", B(list.begin(), list.end()));
    RunResult r = run_png2swf({"-q", "-r", "30", "--files-from", dir / "few.list", "-o", dir / "few.swf"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const PlayedMovie played = play_swf(parse_swf(read_file(dir / "few.swf")));
    ASSERT_EQ(played.frames.size(), std::size_t(frames));
    for (int f = 0; f < frames; ++f) {
        const Image& img = images[f % 3];
        if (played.frames[f] != expected_frame(img.rgba, img.width, img.height, img.width, img.height)) {
            ADD_FAILURE() << "frame " << f << " differs";
            break;
        }
    }
    EXPECT_LE(played.most_objects, 2);
    // Each return of a picture places its patch again: no larger than whole images.
    r = run_png2swf({"-q", "-r", "30", "--whole-frames", "--files-from", dir / "few.list", "-o", dir / "whole.swf"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_LE(read_file(dir / "few.swf").size(), read_file(dir / "whole.swf").size());
    std::remove((dir / "whole.swf").c_str());

    ScratchDir many;
    list.clear();
    for (int i = 0; i < 40000; ++i) {
        Image img(2, 1);
        img.set(0, 0, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 0);
        const std::string path = many / (std::to_string(i) + ".png");
        write_image(path, img);
        list += path + "\n";
    }
    write_file(dir / "many.list", B(list.begin(), list.end()));
    r = run_png2swf({"--files-from", dir / "many.list", "-o", dir / "many.swf"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "png2swf: " + (dir / "many.swf") + ": too many different images: a movie holds at most 32767\n");
    const std::vector<std::string> left = {"few.list", "few.swf", "few0.png", "few1.png", "few2.png", "many.list"};
    std::vector<std::string> entries = dir.entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, left) << "no movie and no temporary file";
}

// The most different files a movie holds, 32,767, fill every character id when the second
// is a one-pixel change of the first (a patch) and the first comes back at the end. Copies
// of a file under other names (the same bytes) are one picture: beyond 32,767 files they
// still fit, and only a 32,768th different picture is refused, before anything is written.
TEST(ChangedRegions, CharacterIdsForTheMostDifferentFiles) {
    ScratchDir dir;
    constexpr int kFiles = 32767;
    std::vector<Image> images;
    std::string list;
    for (int i = 0; i <= kFiles; ++i) {  // the last one is a spare different picture
        Image img(2, 1);
        img.set(0, 0, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 7);
        img.set(1, 0, 1, 2, 3);
        images.push_back(img);
        write_image(dir / (std::to_string(i) + ".png"), img);
        if (i < kFiles) list += dir / (std::to_string(i) + ".png\n");
    }
    list += dir / "0.png\n";
    write_file(dir / "copy.png", read_file(dir / "5.png"));
    struct Case {
        const char* what;
        std::string more;  // list entries after the 32,767 files and the first again
        std::vector<int> shown;  // the images of those entries
    } cases[] = {
        {"32,767 files", "", {}},
        {"and a copy", dir / "copy.png\n", {5}},
    };
    for (const Case& c : cases) {
        const std::string all = list + c.more;
        write_file(dir / "list", B(all.begin(), all.end()));
        const RunResult r = run_png2swf({"-q", "--files-from", dir / "list", "-o", dir / "out.swf"});
        ASSERT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
        const PlayedMovie played = play_swf(parse_swf(read_file(dir / "out.swf")));
        std::vector<int> shown;
        for (int i = 0; i < kFiles; ++i) shown.push_back(i);
        shown.push_back(0);
        shown.insert(shown.end(), c.shown.begin(), c.shown.end());
        ASSERT_EQ(played.frames.size(), shown.size()) << c.what;
        for (std::size_t f = 0; f < shown.size(); ++f) {
            const Image& img = images[static_cast<std::size_t>(shown[f])];
            if (played.frames[f] != expected_frame(img.rgba, 2, 1, 2, 1)) {
                ADD_FAILURE() << c.what << ": frame " << f << " differs";
                break;
            }
        }
    }
    std::remove((dir / "out.swf").c_str());
    const std::string too_many = list + dir / "copy.png\n" + dir / (std::to_string(kFiles) + ".png\n");
    write_file(dir / "list", B(too_many.begin(), too_many.end()));
    const RunResult r = run_png2swf({"--files-from", dir / "list", "-o", dir / "out.swf"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "png2swf: " + (dir / "out.swf") + ": too many different images: a movie holds at most 32767\n");
    EXPECT_FALSE(exists(dir / "out.swf"));
}

// Players rarely show a movie at 1:1. Stretched, a player may sample the patch and the
// whole image under it one pixel apart; no old picture may show through at any scale.
TEST(ChangedRegions, NoOldPictureAtAnyScale) {
    ScratchDir dir;
    struct Case {
        std::string name;
        std::vector<Image> images;
    };
    std::vector<Case> cases;
    {  // a red block turning yellow on grey
        Image a(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) a.set(x, y, 128, 128, 128);
        Image b = a;
        for (int y = 3; y < 7; ++y)
            for (int x = 3; x < 7; ++x) a.set(x, y, 255, 0, 0), b.set(x, y, 255, 255, 0);
        cases.push_back({"block", {a, b, a}});
    }
    {  // a sprite moving over a picture, into its corners
        std::vector<Image> images;
        for (const auto& s : {std::pair{3, 2}, {5, 4}, {21, 14}, {-2, -1}, {25, 19}}) {
            Image img = picture(30, 22);
            draw_sprite(img, s.first, s.second, 7, 5);
            images.push_back(img);
        }
        cases.push_back({"sprite", images});
    }
    {  // a sprite, half transparent in every other image, over a transparent stage
        std::vector<Image> images;
        for (int i = 0; i < 4; ++i) {
            Image img(20, 14);
            draw_sprite(img, 2 + 3 * i, 1 + i, 6, 5, i % 2 ? 128 : 255);
            images.push_back(img);
        }
        cases.push_back({"transparent stage", images});
    }
    {  // part of a picture turning half transparent, then clear, then back
        const Image base = picture(18, 12);
        Image half = base, clear = base;
        for (int y = 3; y < 8; ++y)
            for (int x = 4; x < 11; ++x) half.at(x, y)[3] = 100, clear.at(x, y)[3] = 0;
        cases.push_back({"turning transparent", {base, half, clear, base}});
    }
    for (const Case& c : cases) {
        for (const bool whole : {false, true}) {
            const std::string name = c.name + (whole ? " (whole frames)" : "");
            std::vector<std::string> options;
            if (whole) options.push_back("--whole-frames");
            const Result r = convert_and_play(dir, c.images, options, "scaled.swf");
            expect_no_old_picture(name, r.movie, c.images);
        }
    }
}

// Bitmaps are PNG data where that is exact and smaller, lossless bitmaps where pixels
// are half transparent (players premultiply PNG colours themselves, and Ruffle rounds
// them down) and where the lossless bitmap is smaller (tiny images, few colours).
TEST(ChangedRegions, PngWhereExactAndSmaller) {
    ScratchDir dir;
    struct Case {
        std::string name;
        Image image;
        bool png;
    };
    Image clear_corner = picture(120, 90);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) clear_corner.at(x, y)[3] = 0;
    Image half = picture(120, 90);
    half.at(60, 45)[3] = 101;
    Image flat(120, 90);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x) flat.set(x, y, 10, 20, 30);
    const Case cases[] = {
        {"photo-like", picture(120, 90), true},
        {"photo-like with a clear corner", clear_corner, true},
        {"one pixel half transparent", half, false},
        {"one colour", flat, false},
    };
    for (const Case& c : cases) {
        const Result r = convert_and_play(dir, {c.image}, {}, "one.swf");
        EXPECT_EQ(r.played.png_bitmaps, c.png ? 1 : 0) << c.name;
    }
}
