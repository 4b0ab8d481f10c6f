// --files-from: inputs read from a list, one path per line or NUL-separated, after the
// command line's own; a bad list is a usage error naming the list and the line.
#include "input_list.h"
#include "options.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace testing_png2swf;
using B = std::vector<std::uint8_t>;

namespace {

// A palette PNG of its own size, so that every input is a different file. With
// --embed-png its bytes go into the movie unchanged, which shows the input order.
B distinct_png(std::uint32_t n) {
    PngFixture s;
    s.width = n;
    s.height = 2;
    s.colour_type = 3;
    s.bit_depth = 8;
    s.samples.assign(std::size_t(n) * 2, static_cast<std::uint16_t>(n % 4));
    for (int i = 0; i < 4 * 3; ++i) s.palette.push_back(static_cast<std::uint8_t>(i * 20 + n));
    return png_bytes(s);
}

// The embedded PNGs of a movie, in order.
std::vector<B> embedded(const std::string& swf) {
    std::vector<B> out;
    for (const SwfTag& t : parse_swf(read_file(swf)).tags)
        if (t.code == 21) out.emplace_back(t.body.begin() + 2, t.body.end());
    return out;
}

std::string joined(const std::vector<std::string>& names, char separator) {
    std::string s;
    for (const std::string& n : names) s += n + separator;
    return s;
}

}  // namespace

// Names that only a NUL-separated list can carry, and names that are awkward anywhere,
// reach the converter unchanged and in order: the command line's first, then the list's.
TEST(FilesFrom, ListsOfInputs) {
    ScratchDir dir;
    const std::vector<std::string> names = {"plain.png", "with space.png", "quote\"s'.png", "-leading-dash.png",
                                            "back\\slash.png", "caf\xC3\xA9 \xE2\x82\xAC.png",
                                            "new\nline.png", "non-utf8 \xFF\xFE.png", "cr\r.png", "-"};
    for (std::size_t i = 0; i < names.size(); ++i) write_file(dir / names[i], distinct_png(static_cast<std::uint32_t>(i + 1)));
    write_file(dir / "first.png", distinct_png(40));
    const std::vector<std::string> text_names(names.begin(), names.begin() + 6);  // valid UTF-8, no line break

    struct Case {
        std::string what;
        std::vector<std::string> listed;
        std::string null_option;  // "-0", "--null" or none
        bool from_stdin;
        bool last_terminated;
    } cases[] = {
        {"newline list", text_names, "", false, true},
        {"newline list, last line unterminated", text_names, "", false, false},
        {"newline list on standard input", text_names, "", true, true},
        {"NUL list", names, "-0", false, true},
        {"NUL list, last name unterminated", names, "--null", false, false},
        {"NUL list on standard input", names, "-0", true, true},
        {"empty list", {}, "", false, true},
    };
    for (const Case& c : cases) {
        std::string list = joined(c.listed, c.null_option.empty() ? '\n' : '\0');
        if (!c.last_terminated && !list.empty()) list.pop_back();
        RunSetup setup;
        setup.folder = dir.path();  // relative names: "-leading-dash.png" is not an option here
        std::vector<std::string> args = {"--embed-png", "first.png", "-o", "out.swf", "--files-from"};
        if (c.from_stdin) {
            setup.input = list;
            args.push_back("-");
        } else {
            write_file(dir / "list", B(list.begin(), list.end()));
            args.push_back("list");
        }
        if (!c.null_option.empty()) args.push_back(c.null_option);
        const RunResult r = run_png2swf(args, setup);
        ASSERT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.what;
        std::vector<B> want = {distinct_png(40)};
        for (const std::string& n : c.listed) want.push_back(read_file(dir / n));
        EXPECT_EQ(embedded(dir / "out.swf"), want) << c.what;
    }
}

// Each bad list: exit 2, one line naming the list (and the line), nothing written.
TEST(FilesFrom, BadLists) {
    ScratchDir dir;
    write_file(dir / "a.png", distinct_png(3));
    mkdir((dir / "folder").c_str(), 0755);
    const std::string a = dir / "a.png";
    struct Case {
        std::string list;  // contents of the list file "list", or of standard input with "-"
        std::vector<std::string> args;
        std::string line;
        bool as_nobody = false;
    } cases[] = {
        {"", {"--files-from", dir / "none"}, dir / "none: cannot read the list: no such file"},
        {"", {"--files-from", dir / "folder"}, dir / "folder: cannot read the list: is a folder"},
        {a + "\n", {"--files-from", dir / "secret"}, dir / "secret: cannot read the list: permission denied", true},
        {a + "\n\n" + a + "\n", {"--files-from", dir / "list"}, dir / "list:2: empty path"},
        {a + std::string(2, '\0') + a, {"--files-from", dir / "list", "-0"}, dir / "list:2: empty path"},
        {"\n", {"--files-from=" + dir / "list"}, dir / "list:1: empty path"},
        {a + "\n" + a + "\n" + dir / "bad \xFF.png\n", {"--files-from", dir / "list"},
         dir / "list:3: not valid UTF-8 text (a NUL-separated list with -0 takes any bytes)"},
        {a + '\0' + a + '\0', {"--files-from", dir / "list"},
         dir / "list:1: a NUL byte in a line (a NUL-separated list needs -0)"},
        {"a\n\nb\n", {"--files-from", "-"}, "standard input:2: empty path"},
        {"", {"--files-from", dir / "list"}, "no input images (usage: png2swf [-r RATE] INPUT... -o OUTPUT)"},
        {"", {a, "-0"}, "-0: applies only to a list given with --files-from"},
        {"", {a, "--files-from"}, "--files-from: the list file name is missing"},
        {"", {a, "--files-from="}, "--files-from=: the list file name is empty"},
        {a, {"--files-from", dir / "list", "--files-from", dir / "list"}, "--files-from: the list file is given twice"},
    };
    for (const Case& c : cases) {
        write_file(dir / "list", B(c.list.begin(), c.list.end()));
        write_file(dir / "secret", B(c.list.begin(), c.list.end()));
        chmod((dir / "secret").c_str(), 0600);
        RunSetup setup;
        setup.as_nobody = c.as_nobody;
        setup.input = c.list;
        std::vector<std::string> args = {"-o", dir / "out.swf"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = run_png2swf(args, setup);
        EXPECT_EQ(r.exit_code, 2) << c.line;
        EXPECT_EQ(r.err, "png2swf: " + c.line + "\n");
        EXPECT_FALSE(exists(dir / "out.swf")) << c.line;
    }
}

// Only well-formed UTF-8 is text: overlong forms, surrogates, code points past U+10FFFF,
// cut sequences and stray continuation bytes are not.
TEST(FilesFrom, Utf8Lines) {
    using png2swf::split_input_list;
    for (const char* ok : {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF", "\x7F"})
        EXPECT_EQ(split_input_list(std::string(ok) + "\n", false, "l"), std::vector<std::string>{ok}) << ok;
    for (const char* bad : {"\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
                            "\xE2\x82", "\x80", "ok\xFF", "\xF0\x9F\x98"}) {
        try {
            split_input_list(std::string("x\n") + bad + "\n", false, "l");
            ADD_FAILURE() << "accepted as text: " << bad;
        } catch (const png2swf::UsageError& e) {
            EXPECT_EQ(e.subject, "l:2");
        }
        // The same bytes are a name like any other in a NUL-separated list.
        EXPECT_EQ(split_input_list(std::string(bad) + '\0', true, "l"), std::vector<std::string>{bad});
    }
}

// More images than a movie has frames: refused at once, before any input is opened.
TEST(FilesFrom, MoreImagesThanAMovieHolds) {
    ScratchDir dir;
    std::string list;
    for (int i = 0; i < 65536; ++i) list += dir / ("missing" + std::to_string(i) + ".png\n");
    write_file(dir / "list", B(list.begin(), list.end()));
    const RunResult r = run_png2swf({"--files-from", dir / "list", "-o", dir / "out.swf"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "png2swf: " + (dir / "out.swf") + ": too many images (a movie holds at most 65535 frames)\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"list"});
}

// A list far larger than any movie is read only as far as it must be: up to its 65,536th
// entry, or to a line longer than any path; memory never runs out reading it, and where
// it does, the run still ends with its one line.
TEST(FilesFrom, HugeLists) {
    ScratchDir dir;
    std::string many;
    for (int i = 0; i < 70000; ++i) many += "a.png\n";
    write_file(dir / "many", B(many.begin(), many.end()));
    write_file(dir / "one-line", B{'a'});
    for (const char* name : {"many", "one-line"})  // followed by 2 GB (a hole: NUL bytes)
        ASSERT_EQ(truncate((dir / name).c_str(), 2ll << 30), 0);
    std::string long_paths;
    for (int i = 0; i < 65535; ++i) long_paths += dir / (std::string(1000, 'x') + ".png\n");
    write_file(dir / "long-paths", B(long_paths.begin(), long_paths.end()));
    struct Case {
        std::string list;
        std::uint64_t address_space;
        int exit_code;
        std::string err;
    } cases[] = {
        {"many", 256ull << 20, 1, dir / "out.swf: too many images (a movie holds at most 65535 frames)"},
        {"one-line", 256ull << 20, 2, dir / "one-line:1: the path is too long"},
        {"long-paths", 32ull << 20, 1, "not enough memory"},
    };
    for (const Case& c : cases) {
        RunSetup setup;
        setup.address_space = c.address_space;
        const RunResult r = run_png2swf({"--files-from", dir / c.list, "-o", dir / "out.swf"}, setup);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.list << ": " << r.err;
        EXPECT_EQ(r.err, "png2swf: " + c.err + "\n") << c.list;
    }
    EXPECT_FALSE(exists(dir / "out.swf"));
    // The reader itself stops after the entry past its limit.
    EXPECT_EQ(png2swf::read_input_list(dir / "many", false, 3), std::vector<std::string>(4, "a.png"));
}
