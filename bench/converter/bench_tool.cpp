// Measurement helper for bench/converter.sh.
//   bench_tool decode libpng|libspng FILE...   decode every file; prints seconds
//   bench_tool deflate LEVEL FILE...           decode (untimed), then time the deflate of
//                                              each bitmap's raw tag data; prints seconds, bytes
//                                              (LEVEL 0: the level png2swf picks per bitmap)
// Single-threaded CPU seconds; the script spreads the sums over the cores itself.
#include "bitmap.h"
#include "png_decode.h"

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// CPU time of this thread: steadier than wall time on a machine busy with other work.
double now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace png2swf;
    if (argc < 4) {
        std::fputs("usage: bench_tool decode libpng|libspng FILE... | deflate LEVEL FILE...\n", stderr);
        return 2;
    }
    const std::string mode = argv[1];
    try {
        if (mode == "decode") {
            const bool spng = std::string(argv[2]) == "libspng";
            double total = 0;
            for (int i = 3; i < argc; ++i) {
                const auto bytes = slurp(argv[i]);
                const double t0 = now();
                RgbaImage img = spng ? decode_png_spng(bytes.data(), bytes.size()) : decode_png(bytes.data(), bytes.size());
                total += now() - t0;
            }
            std::printf("%.4f\n", total);
        } else if (mode == "deflate") {
            Deflater d(std::atoi(argv[2]));
            double total = 0;
            std::size_t bytes_out = 0;
            for (int i = 3; i < argc; ++i) {
                const auto bytes = slurp(argv[i]);
                RgbaImage img = decode_png(bytes.data(), bytes.size());
                RawBitmap raw = raw_bitmap(img);
                const double t0 = now();
                Scratch z;
                const std::size_t n = d.zlib(raw.data, raw.size, z);
                total += now() - t0;
                bytes_out += n;
            }
            std::printf("%.4f %zu\n", total, bytes_out);
        } else {
            std::fputs("unknown mode\n", stderr);
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_tool: %s\n", e.what());
        return 1;
    }
    return 0;
}
