// png2swf as the window runs it: exit codes, one-line messages, and an output file that
// appears complete or not at all.
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_png2swf;
using B = std::vector<std::uint8_t>;

namespace {

PngFixture solid(std::uint32_t w, std::uint32_t h, int colour_type = 2) {
    PngFixture s;
    s.width = w;
    s.height = h;
    s.colour_type = colour_type;
    for (std::uint32_t i = 0; i < w * h; ++i)
        for (int c = 0; c < channels(colour_type); ++c) s.samples.push_back(static_cast<std::uint16_t>((i * 7 + c * 50) & 0xFF));
    if (colour_type == 3) {
        for (int i = 0; i < 256 * 3; ++i) s.palette.push_back(static_cast<std::uint8_t>(i));
    }
    return s;
}

const SwfTag* nth_tag(const SwfMovie& m, int code, int n) {
    for (const SwfTag& t : m.tags)
        if (t.code == code && n-- == 0) return &t;
    return nullptr;
}

}  // namespace

// Each bad input: exit status, exactly one line on stderr naming the file and the reason,
// no output file, an existing output left as it was and no temporary file left behind,
// whichever kind of temporary file the movie was built in.
TEST(CommandLineTool, BadInputs) {
    ScratchDir dir;
    const B good = png_bytes(solid(20, 10));
    write_file(dir / "good.png", good);
    write_file(dir / "text.png", B{'h', 'e', 'l', 'l', 'o', '\n'});
    write_file(dir / "empty.png", {});
    write_file(dir / "truncated.png", B(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    B bad_crc = good;
    bad_crc[good.size() - 20] ^= 0x55;  // inside the IDAT data
    write_file(dir / "badcrc.png", bad_crc);
    write_file(dir / "unreadable.png", good);
    chmod((dir / "unreadable.png").c_str(), 0);
    mkdir((dir / "folder.png").c_str(), 0755);
    write_png(dir / "wide.png", solid(70000, 1, 0));
    const std::string out_dir = dir / "out";
    mkdir(out_dir.c_str(), 0777);
    chmod(out_dir.c_str(), 0777);
    const std::string ro_dir = dir / "readonly";
    mkdir(ro_dir.c_str(), 0755);

    struct Case {
        std::vector<std::string> args;  // output added unless the case names one
        int exit_code;
        std::string line;  // the whole message
        std::string output = "";
    } cases[] = {
        {{dir / "good.png", dir / "text.png"}, 1, dir / "text.png: not a PNG file"},
        {{dir / "empty.png"}, 1, dir / "empty.png: not a PNG file (the file is empty)"},
        {{dir / "good.png", dir / "truncated.png"}, 1, dir / "truncated.png: truncated PNG data"},
        {{dir / "good.png", dir / "badcrc.png"}, 1, dir / "badcrc.png: damaged PNG data (checksum error)"},
        {{dir / "missing.png"}, 1, dir / "missing.png: cannot read: no such file"},
        // A list with Windows line breaks: the carriage return shows only as a space.
        {{dir / "good.png\r"}, 1, dir / "good.png : cannot read: no such file (the name ends with a carriage return)"},
        {{dir / "unreadable.png"}, 1, dir / "unreadable.png: cannot read: permission denied"},
        {{dir / "folder.png"}, 1, dir / "folder.png: is a folder, not a PNG file"},
        {{dir / "wide.png"}, 1, dir / "wide.png: image too large: 70000 x 1 (the limit is 65535 pixels a side)"},
        {{dir / "good.png"}, 1, dir / "nope/out.swf: cannot write: no such folder", dir / "nope/out.swf"},
        {{dir / "good.png"}, 1, ro_dir + "/out.swf: cannot write: permission denied", ro_dir + "/out.swf"},
        {{"-r", "0", dir / "good.png"}, 2, "-r 0: the rate must be more than 0"},
        {{"-r", "-1", dir / "good.png"}, 2, "-r -1: the rate must be more than 0"},
        {{"-r", "abc", dir / "good.png"}, 2, "-r abc: the rate is not a number (images per second, e.g. 2 or 0.5)"},
        {{dir / "good.png", "-z"}, 2, "-z: unknown option (see png2swf --help)"},
    };
    const B previous = {'o', 'l', 'd'};
    for (const TemporaryFileKind& kind : kTemporaryFileKinds)
    for (Case& c : cases) {
        const std::string output = c.output.empty() ? out_dir + "/out.swf" : c.output;
        const std::string folder = output.substr(0, output.rfind('/'));
        const bool folder_exists = exists(folder);
        if (folder_exists) {
            chmod(folder.c_str(), 0777);
            write_file(output, previous);
            chmod(output.c_str(), 0666);
            if (folder == ro_dir) chmod(folder.c_str(), 0555);
        }
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", output});
        RunSetup setup;
        setup.as_nobody = true;
        const RunResult r = run_png2swf(args, with_temporary_file(setup, kind));
        EXPECT_EQ(r.exit_code, c.exit_code) << c.line << ", " << kind.name;
        EXPECT_EQ(r.err, "png2swf: " + c.line + "\n");
        EXPECT_EQ(line_count(r.err), 1);
        if (folder_exists) {
            EXPECT_EQ(read_file(output), previous) << c.line;
            // Nothing else appeared next to the output: no temporary file, no partial movie.
            EXPECT_EQ(list_dir(folder), std::vector<std::string>{"out.swf"}) << c.line;
        } else {
            EXPECT_FALSE(exists(output));
        }
    }
}

TEST(CommandLineTool, ReplacesAnExistingOutputKeepingItsPermissions) {
    ScratchDir dir;
    write_png(dir / "a.png", solid(8, 8));
    write_file(dir / "out.swf", B{'o', 'l', 'd'});
    chmod((dir / "out.swf").c_str(), 0640);
    const RunResult r = run_png2swf({dir / "a.png", "-o", dir / "out.swf"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(parse_swf(read_file(dir / "out.swf")).frame_count, 1);
    struct stat st;
    ASSERT_EQ(stat((dir / "out.swf").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png", "out.swf"}));
}

TEST(CommandLineTool, OutputThatIsNotAPlainFile) {
    ScratchDir dir;
    write_png(dir / "a.png", solid(4, 4));
    mkdir((dir / "folder.swf").c_str(), 0755);
    const RunResult folder = run_png2swf({dir / "a.png", "-o", dir / "folder.swf"});
    EXPECT_EQ(folder.exit_code, 1);
    EXPECT_EQ(folder.err, "png2swf: " + (dir / "folder.swf") + ": cannot write: is a folder\n");
    mkfifo((dir / "pipe.swf").c_str(), 0644);
    const RunResult pipe = run_png2swf({dir / "a.png", "-o", dir / "pipe.swf"});
    EXPECT_EQ(pipe.exit_code, 1);
    EXPECT_EQ(pipe.err, "png2swf: " + (dir / "pipe.swf") + ": cannot write: not a regular file\n");
    // A link keeps pointing at the file, which gets the movie.
    write_file(dir / "target.swf", B{'o', 'l', 'd'});
    ASSERT_EQ(symlink("target.swf", (dir / "link.swf").c_str()), 0);
    ASSERT_EQ(run_png2swf({dir / "a.png", "-o", dir / "link.swf"}).exit_code, 0);
    EXPECT_EQ(parse_swf(read_file(dir / "target.swf")).frame_count, 1);
    struct stat st;
    ASSERT_EQ(lstat((dir / "link.swf").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // An input that is a named pipe is refused at once instead of waiting for a writer.
    mkfifo((dir / "pipe.png").c_str(), 0644);
    const RunResult in_pipe = run_png2swf({dir / "pipe.png", "-o", dir / "x.swf"});
    EXPECT_EQ(in_pipe.exit_code, 1);
    EXPECT_EQ(in_pipe.err, "png2swf: " + (dir / "pipe.png") + ": not a regular file\n");
    EXPECT_FALSE(exists(dir / "x.swf"));
}

// Standard input, output or error closed by the caller: no file png2swf opens takes
// their place. Messages are lost, never written into the movie, and a movie or help text
// for a closed standard output is a failure, not a success that wrote nothing.
TEST(CommandLineTool, ClosedStandardDescriptors) {
    ScratchDir dir;
    write_png(dir / "a.png", solid(8, 8));
    write_png(dir / "b.png", solid(8, 6));
    const std::string out = dir / "out.swf";
    const std::string closed_output = "png2swf: standard output: cannot write: bad file descriptor\n";
    struct Case {
        std::vector<std::string> args;
        std::vector<int> closed;
        int exit_code;
        std::string err;
    } cases[] = {
        {{"-r", "200", dir / "a.png", dir / "b.png", "-o", out}, {2}, 0, ""},  // with a warning
        {{dir / "a.png", dir / "b.png", "-o", out}, {0, 1, 2}, 0, ""},
        {{dir / "a.png", dir / "b.png", "-o", out}, {1}, 0, ""},
        {{dir / "a.png", dir / "b.png", "-o", "-"}, {1}, 1, closed_output},
        {{"--help"}, {1}, 1, closed_output},
        {{"--version"}, {1}, 1, closed_output},
    };
    for (const Case& c : cases) {
        std::remove(out.c_str());
        RunSetup setup;
        setup.closed = c.closed;
        const RunResult r = run_png2swf(c.args, setup);
        const std::string what = c.args.back() + " closing " + std::to_string(c.closed.back());
        EXPECT_EQ(r.exit_code, c.exit_code) << what << ": " << r.err;
        EXPECT_EQ(r.err, c.err) << what;
        if (c.exit_code == 0) {
            EXPECT_EQ(parse_swf(read_file(out)).frame_count, 2) << what;
        }
        EXPECT_EQ(dir.entries().size(), c.exit_code == 0 ? 3u : 2u) << what;
    }
}

TEST(CommandLineTool, HelpAndVersion) {
    for (const char* opt : {"-h", "--help"}) {
        const RunResult r = run_png2swf({opt});
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_NE(r.out.find("Usage: png2swf [-r RATE]"), std::string::npos);
    }
    const RunResult v = run_png2swf({"--version"});
    EXPECT_EQ(v.exit_code, 0);
    EXPECT_EQ(v.out.rfind("png2swf ", 0), 0u);
}

// Each option line of --help is the option alone (its description on the lines below) or
// the option, two spaces or more, and the description at the column every description
// starts at; no line is wider than 80 columns.
TEST(CommandLineTool, HelpColumnsLineUp) {
    const std::size_t column = 20;
    std::istringstream help(run_png2swf({"--help"}).out);
    int options = 0;
    int blank_lines = 0;  // the options are the lines between the first blank line and the next
    for (std::string line; std::getline(help, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        if (line.empty()) ++blank_lines;
        const std::size_t start = line.find_first_not_of(' ');
        if (blank_lines != 1 || start == std::string::npos || start == column) continue;  // continuation
        ++options;
        // The option's words: the names ("-r,", "--rate") and their upper-case arguments.
        std::size_t end = start;
        for (;;) {
            const std::size_t word_end = std::min(line.find(' ', end), line.size());
            const std::string word = line.substr(end, word_end - end);
            const bool part_of_option =
                word[0] == '-' || word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ._") == std::string::npos;
            if (!part_of_option) break;
            end = line.find_first_not_of(' ', word_end);
            if (end == std::string::npos) break;
        }
        if (end == std::string::npos) continue;  // the option alone
        EXPECT_EQ(end, column) << line;
        EXPECT_EQ(line.compare(end - 2, 2, "  "), 0) << line;
    }
    EXPECT_GE(options, 10);
}

// Several images of different sizes, one of them twice, at a rate needing held frames.
TEST(CommandLineTool, ManyToOneMovie) {
    ScratchDir dir;
    write_png(dir / "a.png", solid(10, 6));
    write_png(dir / "b.png", solid(4, 2));
    PngFixture clear = solid(3, 5, 6);
    clear.samples[3] = 0;
    write_png(dir / "c.png", clear);
    // The window's many-to-one form: rate first, inputs, then the output.
    const RunResult r = run_png2swf({"-r", "0,333333333333333", dir / "a.png", dir / "b.png", dir / "a.png",
                                     dir / "c.png", "-o", dir / "out.swf"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const SwfMovie m = parse_swf(read_file(dir / "out.swf"));
    EXPECT_EQ(m.stage_xmax, 10 * 20);
    EXPECT_EQ(m.stage_ymax, 6 * 20);
    EXPECT_EQ(m.rate_field, 0x0100);  // 1 fps, each image held for 3 frames
    EXPECT_EQ(m.frame_count, 4 * 3);
    EXPECT_EQ(m.show_frames(), m.frame_count);
    EXPECT_EQ(m.tags[1].code, 9);  // background right after FileAttributes
    // a.png is defined once and shown twice.
    int bitmaps = 0, shapes = 0;
    for (const SwfTag& t : m.tags) {
        bitmaps += t.code == 20 || t.code == 36;
        shapes += t.code == 2;
    }
    EXPECT_EQ(bitmaps, 3);
    EXPECT_EQ(shapes, 3);
    ASSERT_NE(nth_tag(m, 36, 0), nullptr);  // c.png has transparency
    struct Want {
        int flags, character, tx, ty;
    } want[] = {{0x06, 2, 0, 0}, {0x07, 4, 3 * 20, 2 * 20}, {0x07, 2, 0, 0}, {0x07, 6, 3 * 20, 0}};
    for (int i = 0; i < 4; ++i) {
        const SwfTag* t = nth_tag(m, 26, i);
        ASSERT_NE(t, nullptr);
        const Placement p = parse_place_object2(*t);
        EXPECT_EQ(p.flags, want[i].flags) << i;
        EXPECT_EQ(p.depth, 1);
        EXPECT_EQ(p.character, want[i].character) << i;
        EXPECT_EQ(p.tx, want[i].tx) << i;
        EXPECT_EQ(p.ty, want[i].ty) << i;
    }
    // Every placement is followed by its 3 ShowFrames; definitions come before use.
    int shown_since_place = -1;
    for (const SwfTag& t : m.tags) {
        if (t.code == 26) {
            EXPECT_TRUE(shown_since_place == -1 || shown_since_place == 3);
            shown_since_place = 0;
        }
        if (t.code == 1) ++shown_since_place;
    }
    EXPECT_EQ(shown_since_place, 3);
}

TEST(CommandLineTool, Warnings) {
    ScratchDir dir;
    write_png(dir / "a.png", solid(2, 2));
    write_png(dir / "big.png", solid(8200, 1, 0));
    const RunResult fast = run_png2swf({"-r", "200", dir / "a.png", "-o", dir / "fast.swf"});
    EXPECT_EQ(fast.exit_code, 0);
    EXPECT_EQ(fast.err, "png2swf: warning: the rate is lowered to 127.99 images per second, the most players show\n");
    EXPECT_EQ(parse_swf(read_file(dir / "fast.swf")).rate_field, 0x7FFF);
    const RunResult big = run_png2swf({dir / "big.png", "-o", dir / "big.swf"});
    EXPECT_EQ(big.exit_code, 0);
    EXPECT_EQ(big.err, "png2swf: " + (dir / "big.png") +
                           ": warning: 8200 x 1 pixels is more than older players show (8191 pixels a side and "
                           "16,777,215 pixels in all)\n");
    EXPECT_TRUE(exists(dir / "big.swf"));
}

// The inexact-timing warning appears only beyond 0.1 %, and the frame-count warning only
// beyond 16,000 frames.
TEST(CommandLineTool, TimingAndFrameCountWarnings) {
    ScratchDir dir;
    write_png(dir / "a.png", solid(2, 2));
    const auto list_of = [&](int n) {
        std::string list;
        for (int i = 0; i < n; ++i) list += (dir / "a.png") + "\n";
        write_file(dir / "list", B(list.begin(), list.end()));
        return dir / "list";
    };
    struct Case {
        std::string rate;
        int images;
        std::string warning;  // empty: none
        int frames;
    } cases[] = {
        // 200 images at 6648.39 s each fit 65,535 frames only at 1/256 fps, 26 frames each.
        {"0.0001504123148", 200, "png2swf: warning: each image shows for 6656 s instead of 6648.39 s, the closest the "
                                 "format allows\n", 200 * 26},
        // Not exact either (9856 s for 9864.85 s), but within 0.1 %.
        {"0.00010137", 1, "", 154},
        {"1", 16000, "", 16000},
        {"1", 16001, "png2swf: warning: the movie has 16001 frames; Flash Player stops playing after 16000\n", 16001},
    };
    for (const Case& c : cases) {
        const RunResult r = run_png2swf({"-r", c.rate, "--files-from", list_of(c.images), "-o", dir / "out.swf"});
        EXPECT_EQ(r.exit_code, 0) << c.rate;
        EXPECT_EQ(r.err, c.warning) << c.rate << " " << c.images;
        EXPECT_EQ(parse_swf(read_file(dir / "out.swf")).frame_count, c.frames) << c.rate << " " << c.images;
    }
}

// 65,535 pixels a side is the limit in either direction, for bitmaps and embedded PNGs alike.
TEST(CommandLineTool, SizeLimitsOnBothSides) {
    ScratchDir dir;
    write_png(dir / "wide.png", solid(70000, 1, 0));
    write_png(dir / "tall.png", solid(1, 70000, 0));
    write_png(dir / "widest.png", solid(65535, 1, 0));
    write_png(dir / "tallest.png", solid(1, 65535, 0));
    struct Case {
        std::string name;
        std::string size;  // empty: accepted
    } cases[] = {{"wide.png", "70000 x 1"}, {"tall.png", "1 x 70000"}, {"widest.png", ""}, {"tallest.png", ""}};
    for (const Case& c : cases) {
        for (const bool embed : {false, true}) {
            std::vector<std::string> args = {dir / c.name, "-o", dir / "out.swf"};
            if (embed) args.insert(args.begin(), "--embed-png");
            const RunResult r = run_png2swf(args);
            const std::string what = c.name + (embed ? " embedded" : "");
            if (c.size.empty()) {
                EXPECT_EQ(r.exit_code, 0) << what;
                // A grey image: embedded as it is, or a bitmap.
                EXPECT_EQ(parse_swf(read_file(dir / "out.swf")).frame_count, 1) << what;
                std::remove((dir / "out.swf").c_str());
            } else {
                EXPECT_EQ(r.exit_code, 1) << what;
                EXPECT_EQ(r.err, "png2swf: " + (dir / c.name) + ": image too large: " + c.size +
                                     " (the limit is 65535 pixels a side)\n") << what;
                EXPECT_FALSE(exists(dir / "out.swf")) << what;
            }
        }
    }
}

// --embed-png copies PNG files of every colour type into DefineBitsJPEG2 unchanged; a
// file given several times goes in once, with one shape shown again.
TEST(CommandLineTool, EmbedPng) {
    ScratchDir dir;
    const B palette = png_bytes(solid(6, 4, 3));
    const B rgba = png_bytes(solid(6, 4, 6));
    const B rgb = png_bytes(solid(6, 4, 2));
    write_file(dir / "p.png", palette);
    write_file(dir / "a.png", rgba);
    write_file(dir / "rgb.png", rgb);
    const RunResult r = run_png2swf({"--embed-png", dir / "p.png", dir / "a.png", dir / "rgb.png", dir / "a.png",
                                     dir / "p.png", "-o", dir / "e.swf"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const SwfMovie m = parse_swf(read_file(dir / "e.swf"));
    const B files[] = {palette, rgba, rgb};
    for (int i = 0; i < 3; ++i) {
        const SwfTag* tag = nth_tag(m, 21, i);
        ASSERT_TRUE(tag) << i;
        EXPECT_EQ(B(tag->body.begin() + 2, tag->body.end()), files[i]) << i;
    }
    EXPECT_EQ(nth_tag(m, 21, 3), nullptr) << "each file once";
    EXPECT_EQ(nth_tag(m, 20, 0), nullptr);
    EXPECT_EQ(nth_tag(m, 36, 0), nullptr);
    EXPECT_EQ(nth_tag(m, 2, 3), nullptr) << "one shape a file";
    EXPECT_NE(nth_tag(m, 1, 4), nullptr) << "five frames";
    EXPECT_EQ(parse_place_object2(*nth_tag(m, 26, 3)).character, parse_place_object2(*nth_tag(m, 26, 1)).character);
    EXPECT_EQ(parse_place_object2(*nth_tag(m, 26, 4)).character, parse_place_object2(*nth_tag(m, 26, 0)).character);

    // Damage is still found, without decoding.
    B bad = palette;
    bad[bad.size() - 20] ^= 1;
    write_file(dir / "bad.png", bad);
    const RunResult f = run_png2swf({"--embed-png", dir / "p.png", dir / "bad.png", "-o", dir / "f.swf"});
    EXPECT_EQ(f.exit_code, 1);
    EXPECT_EQ(f.err, "png2swf: " + (dir / "bad.png") + ": damaged PNG data (checksum error)\n");
    EXPECT_FALSE(exists(dir / "f.swf"));
}
