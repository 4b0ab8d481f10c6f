// Helpers shared by the converter tests: PNG fixtures written with libpng, a scratch
// folder, running png2swf, and an SWF reader written independently of the writer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testing_png2swf {

// A PNG to generate. Samples are given at the file's own bit depth, channel by channel
// (grey; grey, alpha; index; r, g, b; r, g, b, a), row by row.
struct PngFixture {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    int colour_type = 2;
    int bit_depth = 8;
    bool interlace = false;
    std::vector<std::uint16_t> samples;
    std::vector<std::uint8_t> palette;          // r g b per entry (colour type 3)
    std::vector<std::uint8_t> palette_alpha;    // tRNS for colour type 3
    std::vector<std::uint16_t> transparent;     // tRNS key for types 0 (1 value) and 2 (3 values)
    bool with_gamma = false;                    // add a gAMA chunk (it must be ignored)
};

int channels(int colour_type);
// Named PNG variants covering every colour type, bit depth, tRNS, interlacing and size edge.
std::vector<std::pair<std::string, PngFixture>> png_variants();
// Premultiplied form of straight RGBA: round(c * a / 255).
std::vector<std::uint8_t> premultiplied(std::vector<std::uint8_t> rgba);
void write_png(const std::string& path, const PngFixture& fixture);
std::vector<std::uint8_t> png_bytes(const PngFixture& fixture);

// What a player should show: 8-bit straight RGBA per pixel, from the samples alone.
std::vector<std::uint8_t> expected_rgba(const PngFixture& fixture);

// Sorted names in a folder (without . and ..).
std::vector<std::string> list_dir(const std::string& path);

// A fresh folder under the system's temporary folder, removed with its contents.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Names of the entries in the folder (without . and ..).
    std::vector<std::string> entries() const { return list_dir(path_); }

private:
    std::string path_;
};

struct RunResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};
// How a child runs: `as_nobody`: when running as root, the child drops to user and group
// 65534 so that permission checks apply. `input` is its standard input (a pipe);
// `folder` its working folder (empty: the test's). `ignored_signals` are ignored when it
// starts (as nohup does with SIGHUP); `address_space` and `file_size` are its
// RLIMIT_AS and RLIMIT_FSIZE in bytes (0: unlimited). `terminal`: its standard error is
// a pseudo-terminal, whose output lands in RunResult::err. `environment`: "NAME=value"
// entries set for the child; `closed`: its descriptors closed before it starts.
// `faults`: system calls made to fail or to be interrupted (see FaultSetup).
struct FaultSetup {
    bool no_anonymous_files = false;  // open(O_TMPFILE) fails as on a file system without them
    int signal_in_rename = 0;         // this signal is raised just before rename() or renameat() runs
};
struct RunSetup {
    bool as_nobody = false;
    std::string input;
    std::string folder;
    std::vector<int> ignored_signals;
    std::uint64_t address_space = 0;
    std::uint64_t file_size = 0;
    bool terminal = false;
    std::vector<std::string> environment;
    std::vector<int> closed;
    FaultSetup faults;
};
// Both ways of writing the output: an anonymous file, and the named temporary file used
// where the file system has no anonymous files. For tests that run each case both ways.
struct TemporaryFileKind {
    const char* name;
    bool named;
};
inline constexpr TemporaryFileKind kTemporaryFileKinds[] = {{"anonymous temporary file", false},
                                                            {"named temporary file", true}};
RunSetup with_temporary_file(RunSetup setup, const TemporaryFileKind& kind);

// A program started with arguments (no shell), running until wait().
class Child {
public:
    Child(const std::vector<std::string>& argv, const RunSetup& setup = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    int pid() const { return pid_; }
    // Feeds the input, collects the output and the exit code (128 + signal when killed).
    RunResult wait();

private:
    int pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string input_;
    bool waited_ = false;
};

// Runs a program with arguments (no shell) to its end.
RunResult run(const std::vector<std::string>& argv, const RunSetup& setup = {});
// The png2swf under test.
std::vector<std::string> png2swf_command(const std::vector<std::string>& args);
RunResult run_png2swf(const std::vector<std::string>& args, const RunSetup& setup = {});
RunResult run_png2swf(const std::vector<std::string>& args, bool as_nobody);

std::vector<std::uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::vector<std::uint8_t>& data);
bool exists(const std::string& path);
// Lines of a message (the line breaks in it).
int line_count(const std::string& text);

// A parsed SWF file. Checks the container while parsing (throws std::runtime_error).
struct SwfTag {
    int code = 0;
    std::vector<std::uint8_t> body;
};
struct SwfMovie {
    std::uint32_t file_length = 0;
    std::int32_t stage_xmax = 0, stage_ymax = 0;  // twips
    std::uint16_t rate_field = 0;
    std::uint16_t frame_count = 0;
    std::vector<SwfTag> tags;
    int show_frames() const;
};
SwfMovie parse_swf(const std::vector<std::uint8_t>& file);

// A bitmap tag's content, with the zlib data inflated by zlib.
struct SwfBitmap {
    int code = 0;
    int id = 0;
    int format = 0;
    int width = 0, height = 0;
    int table_entries = 0;
    std::vector<std::uint8_t> raw;
};
SwfBitmap parse_bitmap(const SwfTag& tag);
// The RGBA a lossless bitmap stores per pixel (premultiplied in Lossless2), table looked up.
std::vector<std::uint8_t> bitmap_premultiplied_rgba(const SwfBitmap& b);

struct Placement {
    int flags = 0, depth = 0, character = 0;
    std::int32_t tx = 0, ty = 0;
};
Placement parse_place_object2(const SwfTag& tag);

// ffmpeg's decode of every bitmap of a movie, as RGBA (premultiplied, as stored).
std::vector<std::vector<std::uint8_t>> ffmpeg_frames(const std::string& swf, int width, int height);

}  // namespace testing_png2swf
