// png2swf never harms the user's files or machine: an output that is also an input, runs
// that are interrupted or killed, limits on memory and file size, names that cannot be
// written. Also the command line's extras: standard output, progress, -q.
#include "test_support.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace testing_png2swf;
using B = std::vector<std::uint8_t>;

namespace {

PngFixture noise(std::uint32_t w, std::uint32_t h, std::uint32_t seed) {
    PngFixture s;
    s.width = w;
    s.height = h;
    s.colour_type = 2;
    std::uint32_t x = seed;
    for (std::uint64_t i = 0; i < std::uint64_t(w) * h * 3; ++i) {
        x = x * 1664525u + 1013904223u;
        s.samples.push_back(static_cast<std::uint16_t>(x >> 24));
    }
    return s;
}

void put_be32(B& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_chunk(B& out, const char* type, const B& data) {
    put_be32(out, static_cast<std::uint32_t>(data.size()));
    B body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put_be32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A well-formed header declaring 65535 x 65535 RGBA pixels (17 GB decoded), then a few
// bytes of image data: a "decompression bomb" of about 100 bytes.
B bomb_png() {
    B out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    B ihdr;
    put_be32(ihdr, 65535);
    put_be32(ihdr, 65535);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    put_chunk(out, "IHDR", ihdr);
    B raw(1000, 0);
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    B idat(size);
    compress(idat.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    idat.resize(size);
    put_chunk(out, "IDAT", idat);
    put_chunk(out, "IEND", {});
    return out;
}

bool process_ended(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t paren = line.rfind(')');
    return line.empty() || paren == std::string::npos || paren + 2 >= line.size() || line[paren + 2] == 'Z';
}

// Waits until process `pid` has a file open in `folder` holding at least `bytes` bytes:
// the movie is being written. False if the process ended first, or did not get there
// in two minutes (a hang fails the test instead of stalling the suite).
bool wait_for_write(int pid, const std::string& folder, long long bytes) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < give_up) {
        if (process_ended(pid)) return false;
        if (DIR* d = opendir(fds.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string link = fds + "/" + e->d_name;
                char target[4096];
                const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
                if (n <= 0) continue;
                target[n] = '\0';
                struct stat st {};
                if (std::string(target).rfind(folder + "/", 0) == 0 && stat(link.c_str(), &st) == 0 &&
                    S_ISREG(st.st_mode) && st.st_size >= bytes) {
                    closedir(d);
                    return true;
                }
            }
            closedir(d);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

// Replacing an input with the movie would destroy it: refused however the output names it.
TEST(Safety, OutputThatIsAlsoAnInput) {
    ScratchDir dir;
    write_png(dir / "a.png", noise(4, 4, 1));
    write_png(dir / "b.png", noise(4, 4, 2));
    write_file(dir / "old.swf", B{'o', 'l', 'd'});
    ASSERT_EQ(symlink("a.png", (dir / "link.swf").c_str()), 0);
    ASSERT_EQ(symlink("old.swf", (dir / "link-to-old.png").c_str()), 0);
    ASSERT_EQ(link((dir / "a.png").c_str(), (dir / "hard.png").c_str()), 0);
    const B a = read_file(dir / "a.png");
    // The same file seen through another file system (a FUSE view of its folder) has
    // another device and inode: only its bytes tell. A copy stands for it here.
    write_file(dir / "copy.png", a);
    struct Case {
        std::vector<std::string> inputs;
        std::string output;
    } cases[] = {
        {{"a.png"}, "a.png"},
        {{"a.png"}, "./a.png"},
        {{"b.png", "a.png"}, dir / "a.png"},
        {{"b.png", "./a.png"}, "link.swf"},          // the output is a link to an input
        {{"b.png", "link-to-old.png"}, "old.swf"},   // an input is a link to the output
        {{"a.png"}, "hard.png"},                     // another name of the same file
        {{"b.png", "a.png"}, "copy.png"},            // the same bytes as an input
    };
    for (const Case& c : cases) {
        RunSetup setup;
        setup.folder = dir.path();
        std::vector<std::string> args = {"-o", c.output, "--"};
        args.insert(args.end(), c.inputs.begin(), c.inputs.end());
        const std::vector<std::string> before = dir.entries();
        const RunResult r = run_png2swf(args, setup);
        EXPECT_EQ(r.exit_code, 1) << c.output;
        EXPECT_EQ(r.err, "png2swf: " + c.output + ": the output is also an input\n");
        EXPECT_EQ(read_file(dir / "a.png"), a) << c.output;
        EXPECT_EQ(read_file(dir / "old.swf"), (B{'o', 'l', 'd'})) << c.output;
        EXPECT_EQ(read_file(dir / "copy.png"), a) << c.output;
        EXPECT_EQ(dir.entries(), before) << c.output;
    }
    // A file of the same size with other bytes is replaced.
    B other = a;
    other.back() ^= 1;
    write_file(dir / "other.swf", other);
    const RunResult r = run_png2swf({dir / "a.png", "-o", dir / "other.swf"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(parse_swf(read_file(dir / "other.swf")).frame_count, 1);
}

// A run interrupted while writing leaves the earlier output as it was and nothing else,
// whatever ends it; signals ignored when it started (nohup) do not end it. The same with
// a named temporary file, except that SIGKILL leaves that file (it cannot be caught).
TEST(Safety, InterruptedRuns) {
    ScratchDir dir;
    const std::string in = dir / "in", out = dir / "out";
    mkdir(in.c_str(), 0755);
    const B frame = png_bytes(noise(512, 512, 7));
    std::vector<std::string> args;
    const int images = 24;
    for (int i = 0; i < images; ++i) {
        const std::string name = in + "/" + std::to_string(i) + ".png";
        write_file(name, frame);  // separate files: each one is decoded and written
        args.push_back(name);
    }
    args.insert(args.end(), {"-o", out + "/movie.swf"});
    const B old = {'o', 'l', 'd'};

    struct Case {
        std::string what;
        int sig;
        std::vector<int> ignored;
        int exit_code;  // 0: the movie is complete
        bool rename_folder = false;
    } cases[] = {
        {"SIGINT", SIGINT, {}, 128 + SIGINT},
        {"SIGTERM", SIGTERM, {}, 128 + SIGTERM},
        {"SIGHUP", SIGHUP, {}, 128 + SIGHUP},
        {"SIGKILL", SIGKILL, {}, 128 + SIGKILL},
        {"SIGHUP under nohup", SIGHUP, {SIGHUP}, 0},
        {"SIGINT ignored", SIGINT, {SIGINT}, 0},
        {"SIGPIPE ignored", SIGPIPE, {SIGPIPE}, 0},
        {"output folder renamed", 0, {}, 1, true},
    };
    for (const TemporaryFileKind& kind : kTemporaryFileKinds)
    for (const Case& c : cases) {
        SCOPED_TRACE(kind.name);
        mkdir(out.c_str(), 0755);
        write_file(out + "/movie.swf", old);
        RunSetup setup;
        setup.ignored_signals = c.ignored;
        Child child(png2swf_command(args), with_temporary_file(setup, kind));
        // Once the first frame is in the file, the run is well under way.
        ASSERT_TRUE(wait_for_write(child.pid(), out, 1 << 19)) << c.what << ": no movie being written";
        if (c.rename_folder) {
            ASSERT_EQ(rename(out.c_str(), (dir / "moved").c_str()), 0);
        } else {
            kill(child.pid(), c.sig);
        }
        const RunResult r = child.wait();
        EXPECT_EQ(r.exit_code, c.exit_code) << c.what << ": " << r.err;
        const std::string folder = c.rename_folder ? dir / "moved" : out;
        std::vector<std::string> left = list_dir(folder);
        if (kind.named && c.sig == SIGKILL && left.size() == 2 && left[0].rfind(".png2swf-", 0) == 0)
            left.erase(left.begin());
        EXPECT_EQ(left, std::vector<std::string>{"movie.swf"}) << c.what;
        if (c.exit_code == 0) {
            EXPECT_EQ(parse_swf(read_file(folder + "/movie.swf")).frame_count, images) << c.what;
        } else {
            EXPECT_EQ(read_file(folder + "/movie.swf"), old) << c.what;
        }
        if (c.rename_folder) {
            EXPECT_EQ(r.err, "png2swf: " + out + "/movie.swf: cannot write: no such folder\n");
        }
        run({"/bin/rm", "-rf", folder});
    }
}

// A signal that arrives while the finished movie takes the output's name waits: the run
// ends with success over the complete movie, never with a signal over it.
TEST(Safety, SignalWhileTheMovieTakesItsName) {
    ScratchDir dir;
    write_png(dir / "a.png", noise(16, 16, 1));
    write_png(dir / "b.png", noise(16, 16, 2));
    for (const TemporaryFileKind& kind : kTemporaryFileKinds)
        for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGALRM}) {
            const std::string what = std::string(kind.name) + ", signal " + std::to_string(sig);
            const std::string out = dir / "out";
            mkdir(out.c_str(), 0755);
            write_file(out + "/movie.swf", B{'o', 'l', 'd'});
            RunSetup setup = with_temporary_file({}, kind);
            setup.faults.signal_in_rename = sig;
            const RunResult r = run_png2swf({dir / "a.png", dir / "b.png", "-o", out + "/movie.swf"}, setup);
            EXPECT_EQ(r.exit_code, 0) << what << ": " << r.err;
            EXPECT_EQ(r.err, "") << what;
            EXPECT_EQ(list_dir(out), std::vector<std::string>{"movie.swf"}) << what;
            EXPECT_EQ(parse_swf(read_file(out + "/movie.swf")).frame_count, 2) << what;
            run({"/bin/rm", "-rf", out});
        }
}

// A file-size limit (ulimit -f) ends the run with a message, not a signal, and leaves nothing.
// Building the movie for standard output, the message names the temporary folder.
TEST(Safety, FileSizeLimit) {
    ScratchDir dir;
    write_png(dir / "a.png", noise(300, 300, 3));
    for (const TemporaryFileKind& kind : kTemporaryFileKinds) {
        SCOPED_TRACE(kind.name);
        write_file(dir / "out.swf", B{'o', 'l', 'd'});
        RunSetup setup;
        setup.file_size = 100000;
        setup = with_temporary_file(setup, kind);
        const RunResult r = run_png2swf({dir / "a.png", "-o", dir / "out.swf"}, setup);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.err, "png2swf: " + (dir / "out.swf") + ": cannot write: file too large\n");
        EXPECT_EQ(read_file(dir / "out.swf"), (B{'o', 'l', 'd'}));
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png", "out.swf"}));

        setup.environment = {"TMPDIR=" + dir.path()};
        const RunResult piped = run_png2swf({dir / "a.png", "-o", "-"}, setup);
        EXPECT_EQ(piped.exit_code, 1);
        EXPECT_EQ(piped.err, "png2swf: standard output: cannot write to the temporary folder " + dir.path() +
                                 ": file too large\n");
        EXPECT_EQ(piped.out, "");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png", "out.swf"}));
    }
}

// An image whose declared size does not fit in memory is refused from its header, before
// anything is decoded; one that fits converts under the same limit.
TEST(Safety, MemoryBudget) {
    ScratchDir dir;
    write_file(dir / "bomb.png", bomb_png());
    PngFixture fits = noise(1200, 1000, 5);
    write_png(dir / "fits.png", fits);
    B damaged = png_bytes(noise(8, 8, 6));
    damaged[damaged.size() - 20] ^= 0x55;  // found only when decoding
    write_file(dir / "damaged.png", damaged);
    RunSetup setup;
    setup.address_space = 2ull << 30;
    // -q: without the warning that older players show no such image, one line remains.
    for (const TemporaryFileKind& kind : kTemporaryFileKinds) {
        const RunResult bomb = run_png2swf({"-q", dir / "damaged.png", dir / "bomb.png", "-o", dir / "out.swf"},
                                           with_temporary_file(setup, kind));
        EXPECT_EQ(bomb.exit_code, 1) << kind.name;
        const std::string start = "png2swf: " + (dir / "bomb.png") + ": not enough memory for an image of 65535 x 65535 "
                                  "pixels (it needs about ";
        EXPECT_EQ(bomb.err.rfind(start, 0), 0u) << bomb.err;
        EXPECT_EQ(line_count(bomb.err), 1) << bomb.err;
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bomb.png", "damaged.png", "fits.png"})) << kind.name;
    }

    const RunResult ok = run_png2swf({dir / "fits.png", dir / "fits.png", "-o", dir / "out.swf"}, setup);
    EXPECT_EQ(ok.exit_code, 0) << ok.err;
    EXPECT_EQ(parse_swf(read_file(dir / "out.swf")).frame_count, 2);
}

// Output names that cannot be written are refused before any image is converted: the
// damaged input, found only when decoding, is never reached.
TEST(Safety, OutputNamesCheckedFirst) {
    ScratchDir dir;
    write_png(dir / "a.png", noise(8, 8, 1));
    B damaged = png_bytes(noise(8, 8, 2));
    damaged[damaged.size() - 20] ^= 0x55;
    write_file(dir / "damaged.png", damaged);
    std::string deep = dir.path();
    while (deep.size() < 4200) deep += "/folder";
    struct Case {
        std::string output;
        std::string reason;
    } cases[] = {
        {dir / (std::string(300, 'x') + ".swf"), "cannot write: the name is too long"},
        {deep + "/out.swf", "cannot write: the name is too long"},
        {dir / "out/", "cannot write: not a file name"},
        {dir / "a.png/out.swf", "cannot write: no such folder"},
        {dir / "missing/out.swf", "cannot write: no such folder"},
    };
    for (const Case& c : cases) {
        const RunResult r = run_png2swf({dir / "a.png", dir / "damaged.png", "-o", c.output});
        EXPECT_EQ(r.exit_code, 1) << c.output;
        EXPECT_EQ(r.err, "png2swf: " + c.output + ": " + c.reason + "\n");
        EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png", "damaged.png"}));
    }
}

// --embed-png copies a PNG up to its IEND chunk; what follows is not part of the image.
TEST(Safety, EmbedStopsAtIend) {
    ScratchDir dir;
    PngFixture palette;
    palette.width = 3;
    palette.height = 2;
    palette.colour_type = 3;
    palette.samples = {0, 1, 2, 2, 1, 0};
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    const B png = png_bytes(palette);
    B with_tail = png;
    for (char ch : std::string("trailing data, not an image\n")) with_tail.push_back(static_cast<std::uint8_t>(ch));
    write_file(dir / "tail.png", with_tail);
    const RunResult r = run_png2swf({"--embed-png", dir / "tail.png", "-o", dir / "out.swf"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const SwfMovie m = parse_swf(read_file(dir / "out.swf"));
    int embedded = 0;
    for (const SwfTag& t : m.tags) {
        if (t.code != 21) continue;
        ++embedded;
        EXPECT_EQ(B(t.body.begin() + 2, t.body.end()), png);
    }
    EXPECT_EQ(embedded, 1);
}

// A PNG followed by gigabytes of other data is read only up to its IEND chunk, when it
// is decoded as when it is embedded: under a 1 GB address space limit it converts.
TEST(Safety, ReadingStopsAtIend) {
    ScratchDir dir;
    PngFixture palette;  // embedded with --embed-png, decoded otherwise
    palette.width = 3;
    palette.height = 2;
    palette.colour_type = 3;
    palette.samples = {0, 1, 2, 2, 1, 0};
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    write_png(dir / "tail.png", palette);
    ASSERT_EQ(truncate((dir / "tail.png").c_str(), 3ll << 30), 0);  // a hole of 3 GB
    RunSetup setup;
    setup.address_space = 1ull << 30;
    for (const char* option : {"--whole-frames", "--embed-png"}) {
        const RunResult r = run_png2swf({option, dir / "tail.png", "-o", dir / "out.swf"}, setup);
        ASSERT_EQ(r.exit_code, 0) << option << ": " << r.err;
        EXPECT_EQ(parse_swf(read_file(dir / "out.swf")).frame_count, 1);
    }
}

// "-o -" writes the movie to standard output, the same bytes as to a file.
TEST(Safety, MovieToStandardOutput) {
    ScratchDir dir;
    write_png(dir / "a.png", noise(30, 20, 1));
    write_png(dir / "b.png", noise(10, 40, 2));
    ASSERT_EQ(run_png2swf({dir / "a.png", dir / "b.png", "-o", dir / "file.swf"}).exit_code, 0);
    const RunResult r = run_png2swf({dir / "a.png", dir / "b.png", "-o", "-"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const B file = read_file(dir / "file.swf");
    EXPECT_EQ(B(r.out.begin(), r.out.end()), file);
    EXPECT_EQ(parse_swf(file).frame_count, 2);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png", "b.png", "file.swf"}));

    // Messages name "-" as an input by that name, and as the output "standard output".
    write_file(dir / "-", B{'n', 'o', 't', '\n'});
    std::string list;
    for (int i = 0; i < 65536; ++i) list += "missing.png\n";
    write_file(dir / "list", B(list.begin(), list.end()));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"-o", "out.swf", "--", "-"}, "png2swf: -: not a PNG file\n"},
        {{"--files-from", "list", "-o", "out.swf"}, "png2swf: out.swf: too many images (a movie holds at most 65535 frames)\n"},
        {{"--files-from", "list", "-o", "-"},
         "png2swf: standard output: too many images (a movie holds at most 65535 frames)\n"},
    };
    for (const Case& c : cases) {
        RunSetup in_dir;
        in_dir.folder = dir.path();
        const RunResult bad = run_png2swf(c.args, in_dir);
        EXPECT_EQ(bad.exit_code, 1);
        EXPECT_EQ(bad.err, c.err);
        EXPECT_EQ(bad.out, "");
    }
}

// On a terminal, progress is one line rewritten in place and erased at the end; warnings
// get their own line; -q shows neither. Elsewhere there is no progress (the other tests
// expect an empty standard error).
TEST(Safety, ProgressOnATerminal) {
    ScratchDir dir;
    write_png(dir / "a.png", noise(8, 8, 1));
    write_png(dir / "b.png", noise(8, 8, 2));
    write_png(dir / "c.png", noise(8, 8, 3));
    RunSetup terminal;
    terminal.terminal = true;
    const std::vector<std::string> inputs = {dir / "a.png", dir / "b.png", dir / "c.png"};
    auto args_with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), inputs.begin(), inputs.end());
        extra.insert(extra.end(), {"-o", dir / "out.swf"});
        return extra;
    };
    const RunResult shown = run_png2swf(args_with({}), terminal);
    EXPECT_EQ(shown.exit_code, 0);
    EXPECT_NE(shown.err.find("\rpng2swf: image 3 of 3, 0:0"), std::string::npos) << shown.err;
    EXPECT_EQ(shown.err.find('\n'), std::string::npos) << shown.err;  // never a new line
    ASSERT_GE(shown.err.size(), 4u);
    EXPECT_EQ(shown.err.substr(shown.err.size() - 4), "\r\033[K");  // erased at the end

    const std::string warning = "png2swf: warning: the rate is lowered to 127.99 images per second, the most players show\n";
    const RunResult warned = run_png2swf(args_with({"-r", "200"}), terminal);
    EXPECT_EQ(warned.exit_code, 0);
    const std::size_t at = warned.err.find(warning);
    ASSERT_NE(at, std::string::npos) << warned.err;
    EXPECT_TRUE(at == 0 || warned.err.compare(at - 4, 4, "\r\033[K") == 0) << warned.err;

    for (const char* quiet : {"-q", "--quiet"}) {
        const RunResult silent = run_png2swf(args_with({quiet, "-r", "200"}), terminal);
        EXPECT_EQ(silent.exit_code, 0);
        EXPECT_EQ(silent.err, "") << quiet;
    }
    // An error found while converting erases the progress line and takes its place.
    B damaged = png_bytes(noise(8, 8, 4));
    damaged[damaged.size() - 20] ^= 0x55;
    write_file(dir / "damaged.png", damaged);
    const std::string error = "png2swf: " + (dir / "damaged.png") + ": damaged PNG data (checksum error)\n";
    const RunResult failed = run_png2swf({dir / "a.png", dir / "damaged.png", "-o", dir / "out.swf"}, terminal);
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_EQ(failed.err.rfind("\rpng2swf: image 0 of 2, 0:0", 0), 0u) << failed.err;
    ASSERT_GE(failed.err.size(), error.size() + 4);
    EXPECT_EQ(failed.err.substr(failed.err.size() - error.size() - 4), "\r\033[K" + error);
    // With -q, errors are still shown.
    const RunResult quiet = run_png2swf({"-q", dir / "a.png", dir / "damaged.png", "-o", dir / "out.swf"}, terminal);
    EXPECT_EQ(quiet.exit_code, 1);
    EXPECT_EQ(quiet.err, error);
}
