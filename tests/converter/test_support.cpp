#include "test_support.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <ftw.h>
#include <iterator>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#ifndef PNG2SWF_PATH
#error "PNG2SWF_PATH must name the png2swf executable"
#endif

namespace testing_png2swf {

int channels(int colour_type) {
    switch (colour_type) {
        case 0: return 1;
        case 2: return 3;
        case 3: return 1;
        case 4: return 2;
        case 6: return 4;
    }
    throw std::invalid_argument("colour type");
}

namespace {

void write_to_vector(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void flush_nothing(png_structp) {}

// One row in the file's packing: sub-byte samples packed MSB first, 16-bit big-endian.
std::vector<std::uint8_t> pack_row(const PngFixture& s, std::uint32_t y) {
    const int ch = channels(s.colour_type);
    const std::size_t n = std::size_t(s.width) * ch;
    const std::uint16_t* in = s.samples.data() + y * n;
    std::vector<std::uint8_t> row;
    if (s.bit_depth == 16) {
        for (std::size_t i = 0; i < n; ++i) {
            row.push_back(static_cast<std::uint8_t>(in[i] >> 8));
            row.push_back(static_cast<std::uint8_t>(in[i] & 0xFF));
        }
    } else if (s.bit_depth == 8) {
        for (std::size_t i = 0; i < n; ++i) row.push_back(static_cast<std::uint8_t>(in[i]));
    } else {
        row.assign((n * s.bit_depth + 7) / 8, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t bit = i * s.bit_depth;
            row[bit / 8] |= static_cast<std::uint8_t>(in[i] << (8 - s.bit_depth - bit % 8));
        }
    }
    return row;
}

}  // namespace

std::vector<std::uint8_t> png_bytes(const PngFixture& s) {
    if (s.samples.size() != std::size_t(s.width) * s.height * channels(s.colour_type))
        throw std::invalid_argument("sample count");
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the fixture");
    }
    png_set_write_fn(png, &out, write_to_vector, flush_nothing);
    png_set_IHDR(png, info, s.width, s.height, s.bit_depth, s.colour_type,
                 s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> plte;
    for (std::size_t i = 0; i + 2 < s.palette.size(); i += 3) plte.push_back({s.palette[i], s.palette[i + 1], s.palette[i + 2]});
    if (!plte.empty()) png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
    png_color_16 key{};
    if (s.colour_type == 3 && !s.palette_alpha.empty()) {
        png_set_tRNS(png, info, s.palette_alpha.data(), static_cast<int>(s.palette_alpha.size()), nullptr);
    } else if (!s.transparent.empty()) {
        if (s.colour_type == 0) key.gray = s.transparent[0];
        else {
            key.red = s.transparent[0];
            key.green = s.transparent[1];
            key.blue = s.transparent[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (s.with_gamma) png_set_gAMA_fixed(png, info, 100000);  // gamma 1.0: would lighten if applied
    png_write_info(png, info);
    std::vector<std::vector<std::uint8_t>> rows;
    for (std::uint32_t y = 0; y < s.height; ++y) rows.push_back(pack_row(s, y));
    std::vector<png_bytep> ptrs;
    for (auto& r : rows) ptrs.push_back(r.data());
    png_write_image(png, ptrs.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void write_png(const std::string& path, const PngFixture& fixture) { write_file(path, png_bytes(fixture)); }

namespace {

struct Lcg {
    std::uint32_t s;
    std::uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
};

PngFixture random_fixture(std::uint32_t w, std::uint32_t h, int type, int depth, std::uint32_t seed, bool interlace = false) {
    PngFixture s;
    s.width = w;
    s.height = h;
    s.colour_type = type;
    s.bit_depth = depth;
    s.interlace = interlace;
    Lcg rng{seed};
    const std::uint32_t max = (1u << depth) - 1;
    const std::size_t n = std::size_t(w) * h * channels(type);
    // Edge values first (rounding boundaries of 16-bit samples), then random ones.
    const std::uint16_t edges[] = {0, 128, 129, 383, 384, 32767, 32768, 65407, 65408, 65535};
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t v = rng.next() % (max + 1);
        if (depth == 16 && i < 4 * std::size(edges)) v = edges[i / 4 % std::size(edges)];
        s.samples.push_back(static_cast<std::uint16_t>(v));
    }
    if (type == 3) {
        for (std::uint32_t i = 0; i <= max; ++i)
            for (int c = 0; c < 3; ++c) s.palette.push_back(static_cast<std::uint8_t>(rng.next()));
    }
    return s;
}

// w x h RGB8 noise drawn from exactly `colours` distinct colours.
PngFixture colours_fixture(std::uint32_t w, std::uint32_t h, std::uint32_t colours) {
    PngFixture s;
    s.width = w;
    s.height = h;
    s.colour_type = 2;
    Lcg rng{colours};
    for (std::uint32_t p = 0; p < w * h; ++p) {
        const std::uint32_t c = p < colours ? p : rng.next() % colours;
        s.samples.insert(s.samples.end(), {static_cast<std::uint16_t>(c & 0xFF), static_cast<std::uint16_t>(c >> 8),
                                           static_cast<std::uint16_t>((c * 37) & 0xFF)});
    }
    return s;
}

}  // namespace

std::vector<std::pair<std::string, PngFixture>> png_variants() {
    std::vector<std::pair<std::string, PngFixture>> v;
    std::uint32_t seed = 1;
    for (int depth : {1, 2, 4, 8, 16}) v.emplace_back("grey" + std::to_string(depth), random_fixture(13, 7, 0, depth, seed++));
    for (int depth : {2, 8, 16}) {
        PngFixture s = random_fixture(13, 7, 0, depth, seed++);
        s.transparent = {s.samples[3]};
        v.emplace_back("grey" + std::to_string(depth) + "_trns", s);
    }
    for (int depth : {8, 16}) {
        v.emplace_back("rgb" + std::to_string(depth), random_fixture(13, 7, 2, depth, seed++));
        PngFixture s = random_fixture(13, 7, 2, depth, seed++);
        s.samples[9] = s.samples[0], s.samples[10] = s.samples[1], s.samples[11] = s.samples[2];
        s.transparent = {s.samples[0], s.samples[1], s.samples[2]};
        v.emplace_back("rgb" + std::to_string(depth) + "_trns", s);
        v.emplace_back("grey_alpha" + std::to_string(depth), random_fixture(13, 7, 4, depth, seed++));
        v.emplace_back("rgba" + std::to_string(depth), random_fixture(13, 7, 6, depth, seed++));
    }
    for (int depth : {1, 2, 4, 8}) v.emplace_back("palette" + std::to_string(depth), random_fixture(13, 7, 3, depth, seed++));
    {
        PngFixture s = random_fixture(13, 7, 3, 4, seed++);
        s.palette_alpha = {0, 128, 255, 7, 200};  // shorter than the palette: the rest is opaque
        v.emplace_back("palette4_trns", s);
        PngFixture t = random_fixture(5, 3, 3, 8, seed++);
        for (int i = 0; i < 256; ++i) t.palette_alpha.push_back(static_cast<std::uint8_t>(255 - i));
        v.emplace_back("palette8_trns_odd_width", t);
    }
    v.emplace_back("rgba8_interlaced", random_fixture(13, 11, 6, 8, seed++, true));
    v.emplace_back("grey1_interlaced", random_fixture(13, 11, 0, 1, seed++, true));
    v.emplace_back("palette4_interlaced", random_fixture(13, 11, 3, 4, seed++, true));
    v.emplace_back("rgb16_interlaced", random_fixture(13, 11, 2, 16, seed++, true));
    v.emplace_back("rgb8_1x1", random_fixture(1, 1, 2, 8, seed++));
    {
        PngFixture s = random_fixture(1, 1, 6, 8, seed++);
        s.samples[3] = 0;
        v.emplace_back("rgba8_1x1_clear", s);
    }
    for (std::uint32_t w : {2u, 3u, 6u}) v.emplace_back("grey8_width" + std::to_string(w), random_fixture(w, 2, 0, 8, seed++));
    {
        PngFixture s = random_fixture(13, 7, 2, 8, seed++);
        s.with_gamma = true;
        v.emplace_back("rgb8_gamma_ignored", s);
    }
    v.emplace_back("colours200", colours_fixture(64, 64, 200));
    v.emplace_back("colours300", colours_fixture(64, 64, 300));
    v.emplace_back("wide3300", random_fixture(3300, 2, 2, 8, seed++));
    return v;
}

std::vector<std::uint8_t> premultiplied(std::vector<std::uint8_t> p) {
    for (std::size_t i = 0; i < p.size(); i += 4)
        for (int c = 0; c < 3; ++c) p[i + c] = static_cast<std::uint8_t>((p[i + c] * p[i + 3] * 2 + 255) / 510);
    return p;
}

std::vector<std::uint8_t> expected_rgba(const PngFixture& s) {
    const int ch = channels(s.colour_type);
    const std::uint32_t max = (1u << s.bit_depth) - 1;
    auto to8 = [&](std::uint32_t v) -> std::uint8_t {
        if (s.bit_depth == 16) return static_cast<std::uint8_t>((v * 2 + 257) / 514);  // round(v / 257)
        return static_cast<std::uint8_t>(v * 255 / max);                                // exact for 1..8 bits
    };
    std::vector<std::uint8_t> out;
    for (std::size_t p = 0; p < std::size_t(s.width) * s.height; ++p) {
        const std::uint16_t* v = s.samples.data() + p * ch;
        std::uint8_t r, g, b, a = 255;
        switch (s.colour_type) {
            case 0:
                r = g = b = to8(v[0]);
                if (!s.transparent.empty() && v[0] == s.transparent[0]) a = 0;
                break;
            case 2:
                r = to8(v[0]), g = to8(v[1]), b = to8(v[2]);
                if (!s.transparent.empty() && v[0] == s.transparent[0] && v[1] == s.transparent[1] &&
                    v[2] == s.transparent[2])
                    a = 0;
                break;
            case 3:
                r = s.palette[v[0] * 3], g = s.palette[v[0] * 3 + 1], b = s.palette[v[0] * 3 + 2];
                if (v[0] < s.palette_alpha.size()) a = s.palette_alpha[v[0]];
                break;
            case 4:
                r = g = b = to8(v[0]);
                a = to8(v[1]);
                break;
            default:
                r = to8(v[0]), g = to8(v[1]), b = to8(v[2]);
                a = to8(v[3]);
        }
        out.insert(out.end(), {r, g, b, a});
    }
    return out;
}

ScratchDir::ScratchDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/png2swf-test-XXXXXX";
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    chmod(templ.c_str(), 0755);  // reachable by the unprivileged child of permission tests
    path_ = templ;
}

ScratchDir::~ScratchDir() {
    // Make everything removable again, then remove it.
    nftw(path_.c_str(), [](const char* p, const struct stat* st, int, FTW*) {
        if (S_ISDIR(st->st_mode)) chmod(p, 0755);
        return 0;
    }, 16, FTW_PHYS);
    nftw(path_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> list_dir(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

Child::Child(const std::vector<std::string>& argv, const RunSetup& setup) : input_(setup.input) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::string terminal_name;
    if (setup.terminal) {
        err_pipe[0] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (err_pipe[0] < 0 || grantpt(err_pipe[0]) != 0 || unlockpt(err_pipe[0]) != 0)
            throw std::runtime_error("no pseudo-terminal");
        terminal_name = ptsname(err_pipe[0]);
        err_pipe[1] = open(terminal_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (err_pipe[1] < 0) throw std::runtime_error("cannot open " + terminal_name);
        // Raw output: no newline translation, so the test sees the bytes written.
        termios mode{};
        tcgetattr(err_pipe[1], &mode);
        cfmakeraw(&mode);
        tcsetattr(err_pipe[1], TCSANOW, &mode);
    } else if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        for (int fd : setup.closed) close(fd);
        if (!setup.folder.empty() && chdir(setup.folder.c_str()) != 0) _exit(126);
        for (const std::string& entry : setup.environment) putenv(const_cast<char*>(entry.c_str()));
        if (setup.faults.no_anonymous_files || setup.faults.signal_in_rename) {
            setenv("LD_PRELOAD", PNG2SWF_FAULTS_PATH, 1);
            if (setup.faults.no_anonymous_files) setenv("PNG2SWF_FAULT_NO_TMPFILE", "1", 1);
            if (setup.faults.signal_in_rename)
                setenv("PNG2SWF_FAULT_SIGNAL_IN_RENAME", std::to_string(setup.faults.signal_in_rename).c_str(), 1);
        }
        for (int sig : setup.ignored_signals) signal(sig, SIG_IGN);
        if (setup.address_space) {
            const rlimit limit{setup.address_space, setup.address_space};
            if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        }
        if (setup.file_size) {
            const rlimit limit{setup.file_size, setup.file_size};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        if (setup.as_nobody && geteuid() == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
        }
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    in_ = in_pipe[1];
    out_ = out_pipe[0];
    err_ = err_pipe[0];
}

Child::~Child() {
    if (!waited_) {
        kill(pid_, SIGKILL);
        wait();
    }
}

RunResult Child::wait() {
    waited_ = true;
    // A child that stops reading must not make us die of SIGPIPE.
    const sighandler_t old_pipe = signal(SIGPIPE, SIG_IGN);
    RunResult r;
    std::size_t written = 0;
    if (input_.empty()) {
        close(in_);
        in_ = -1;
    }
    pollfd fds[3] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}, {in_, POLLOUT, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open_fds = 2;
    while (open_fds > 0) {
        if (poll(fds, 3, -1) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else {  // end of a pipe, or EIO once a terminal's last writer is gone
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_fds;
            }
        }
        if (fds[2].fd >= 0 && fds[2].revents) {
            const ssize_t n = (fds[2].revents & POLLOUT)
                                  ? write(fds[2].fd, input_.data() + written, input_.size() - written)
                                  : -1;
            if (n > 0) written += static_cast<std::size_t>(n);
            if (n <= 0 || written == input_.size()) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
    }
    if (fds[2].fd >= 0) close(fds[2].fd);
    signal(SIGPIPE, old_pipe);
    int status = 0;
    waitpid(pid_, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

RunResult run(const std::vector<std::string>& argv, const RunSetup& setup) { return Child(argv, setup).wait(); }

RunSetup with_temporary_file(RunSetup setup, const TemporaryFileKind& kind) {
    setup.faults.no_anonymous_files = kind.named;
    return setup;
}

std::vector<std::string> png2swf_command(const std::vector<std::string>& args) {
    std::vector<std::string> argv{PNG2SWF_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

RunResult run_png2swf(const std::vector<std::string>& args, const RunSetup& setup) {
    return run(png2swf_command(args), setup);
}

RunResult run_png2swf(const std::vector<std::string>& args, bool as_nobody) {
    RunSetup setup;
    setup.as_nobody = as_nobody;
    return run_png2swf(args, setup);
}

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string& path, const std::vector<std::uint8_t>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

int line_count(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

namespace {

struct BitReader {
    const std::vector<std::uint8_t>& d;
    std::size_t bit = 0;
    std::uint32_t ub(unsigned n) {
        std::uint32_t v = 0;
        for (unsigned i = 0; i < n; ++i, ++bit) {
            if (bit / 8 >= d.size()) throw std::runtime_error("bit field past the end");
            v = (v << 1) | ((d[bit / 8] >> (7 - bit % 8)) & 1u);
        }
        return v;
    }
    std::int32_t sb(unsigned n) {
        if (n == 0) return 0;
        const std::uint32_t v = ub(n);
        return (v >> (n - 1)) & 1u ? static_cast<std::int32_t>(v | ~((1u << (n - 1)) * 2 - 1)) : static_cast<std::int32_t>(v);
    }
    std::size_t byte_after() const { return (bit + 7) / 8; }
};

std::uint32_t le(const std::vector<std::uint8_t>& d, std::size_t at, int n) {
    if (at + n > d.size()) throw std::runtime_error("field past the end");
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | d[at + i];
    return v;
}

}  // namespace

int SwfMovie::show_frames() const {
    int n = 0;
    for (const SwfTag& t : tags) n += t.code == 1;
    return n;
}

SwfMovie parse_swf(const std::vector<std::uint8_t>& f) {
    if (f.size() < 8 || f[0] != 'F' || f[1] != 'W' || f[2] != 'S' || f[3] != 8)
        throw std::runtime_error("not an uncompressed SWF 8 file");
    SwfMovie m;
    m.file_length = le(f, 4, 4);
    if (m.file_length != f.size()) throw std::runtime_error("FileLength differs from the file size");
    BitReader bits{f, 64};
    const unsigned n = bits.ub(5);
    const std::int32_t xmin = bits.sb(n), xmax = bits.sb(n), ymin = bits.sb(n), ymax = bits.sb(n);
    if (xmin != 0 || ymin != 0) throw std::runtime_error("stage does not start at 0, 0");
    m.stage_xmax = xmax;
    m.stage_ymax = ymax;
    std::size_t pos = bits.byte_after();
    m.rate_field = static_cast<std::uint16_t>(le(f, pos, 2));
    m.frame_count = static_cast<std::uint16_t>(le(f, pos + 2, 2));
    pos += 4;
    for (;;) {
        const std::uint32_t head = le(f, pos, 2);
        pos += 2;
        SwfTag t;
        t.code = static_cast<int>(head >> 6);
        std::uint32_t len = head & 0x3F;
        if (len == 0x3F) {
            len = le(f, pos, 4);
            pos += 4;
        } else if (t.code == 20 || t.code == 21 || t.code == 36) {
            throw std::runtime_error("bitmap tag with a short header");
        }
        if (pos + len > f.size()) throw std::runtime_error("tag past the end of the file");
        t.body.assign(f.begin() + static_cast<long>(pos), f.begin() + static_cast<long>(pos + len));
        pos += len;
        m.tags.push_back(std::move(t));
        if (m.tags.back().code == 0) break;
    }
    if (pos != f.size()) throw std::runtime_error("data after the End tag");
    if (m.tags.empty() || m.tags.front().code != 69) throw std::runtime_error("FileAttributes is not the first tag");
    return m;
}

SwfBitmap parse_bitmap(const SwfTag& tag) {
    SwfBitmap b;
    b.code = tag.code;
    const auto& d = tag.body;
    b.id = static_cast<int>(le(d, 0, 2));
    b.format = d.at(2);
    b.width = static_cast<int>(le(d, 3, 2));
    b.height = static_cast<int>(le(d, 5, 2));
    std::size_t at = 7;
    std::size_t expect;
    const int bpe = tag.code == 36 ? 4 : 3;
    if (b.format == 3) {
        b.table_entries = d.at(7) + 1;
        at = 8;
        expect = std::size_t(b.table_entries) * bpe + std::size_t((b.width + 3) & ~3) * b.height;
    } else if (b.format == 5) {
        expect = std::size_t(b.width) * b.height * 4;
    } else {
        throw std::runtime_error("unexpected bitmap format");
    }
    b.raw.resize(expect + 1);
    uLongf got = static_cast<uLongf>(b.raw.size());
    if (uncompress(b.raw.data(), &got, d.data() + at, static_cast<uLong>(d.size() - at)) != Z_OK)
        throw std::runtime_error("bitmap data is not one zlib stream");
    if (got != expect) throw std::runtime_error("bitmap data has the wrong size");
    b.raw.resize(got);
    return b;
}

std::vector<std::uint8_t> bitmap_premultiplied_rgba(const SwfBitmap& b) {
    std::vector<std::uint8_t> out;
    const bool alpha = b.code == 36;
    if (b.format == 5) {
        for (std::size_t i = 0; i < b.raw.size(); i += 4) {
            out.insert(out.end(), {b.raw[i + 1], b.raw[i + 2], b.raw[i + 3], alpha ? b.raw[i] : std::uint8_t(255)});
        }
        return out;
    }
    const int bpe = alpha ? 4 : 3;
    const std::uint8_t* table = b.raw.data();
    const std::uint8_t* rows = table + b.table_entries * bpe;
    const int stride = (b.width + 3) & ~3;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const int i = rows[y * stride + x];
            if (i >= b.table_entries) throw std::runtime_error("colour index past the table");
            const std::uint8_t* e = table + i * bpe;
            out.insert(out.end(), {e[0], e[1], e[2], alpha ? e[3] : std::uint8_t(255)});
        }
    return out;
}

Placement parse_place_object2(const SwfTag& tag) {
    Placement p;
    const auto& d = tag.body;
    p.flags = d.at(0);
    p.depth = static_cast<int>(le(d, 1, 2));
    std::size_t at = 3;
    if (p.flags & 0x02) {
        p.character = static_cast<int>(le(d, 3, 2));
        at = 5;
    }
    if (p.flags & 0x04) {
        BitReader bits{d, at * 8};
        if (bits.ub(1)) {
            const unsigned n = bits.ub(5);
            bits.sb(n);
            bits.sb(n);
        }
        if (bits.ub(1)) {
            const unsigned n = bits.ub(5);
            bits.sb(n);
            bits.sb(n);
        }
        const unsigned n = bits.ub(5);
        p.tx = bits.sb(n);
        p.ty = bits.sb(n);
    }
    return p;
}

std::vector<std::vector<std::uint8_t>> ffmpeg_frames(const std::string& swf, int width, int height) {
    const RunResult r = run({"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-f", "swf", "-i", swf, "-f", "rawvideo",
                             "-pix_fmt", "rgba", "-"});
    if (r.exit_code != 0) throw std::runtime_error("ffmpeg failed: " + r.err);
    const std::size_t frame = std::size_t(width) * height * 4;
    if (frame == 0 || r.out.size() % frame != 0) throw std::runtime_error("ffmpeg output is not whole frames");
    std::vector<std::vector<std::uint8_t>> frames;
    for (std::size_t at = 0; at < r.out.size(); at += frame)
        frames.emplace_back(r.out.begin() + static_cast<long>(at), r.out.begin() + static_cast<long>(at + frame));
    return frames;
}

}  // namespace testing_png2swf
