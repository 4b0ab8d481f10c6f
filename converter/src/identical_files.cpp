#include "identical_files.h"

#include "failure.h"
#include "input_file.h"

#include <libdeflate.h>

#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace png2swf {

namespace {

constexpr std::size_t kBlock = 1 << 20;        // read at once for checksums
constexpr std::size_t kCompareBlock = 1 << 16;  // of each file, compared at once

// Size and two checksums of a file's bytes: files that differ in it differ; files that
// agree are compared byte for byte.
struct ContentKey {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::uint32_t adler = 1;
    bool operator<(const ContentKey& o) const { return std::tie(size, crc, adler) < std::tie(o.size, o.crc, o.adler); }
};

ContentKey content_key(const std::string& path, std::uint8_t* block) {
    InputFile file(path);
    ContentKey key;
    for (;;) {
        const std::size_t n = file.read_at(key.size, block, kBlock);
        if (n == 0) return key;
        key.crc = libdeflate_crc32(key.crc, block, n);
        key.adler = libdeflate_adler32(key.adler, block, n);
        key.size += n;
    }
}

}  // namespace

bool same_bytes(const std::string& a, const std::string& b) {
    try {
        InputFile fa(a), fb(b);
        if (fa.status().st_size != fb.status().st_size) return false;
        std::uint8_t block_a[kCompareBlock], block_b[kCompareBlock];
        for (std::uint64_t at = 0;;) {
            const std::size_t na = fa.read_at(at, block_a, sizeof block_a);
            const std::size_t nb = fb.read_at(at, block_b, sizeof block_b);
            if (na != nb || std::memcmp(block_a, block_b, na) != 0) return false;
            if (na == 0) return true;
            at += na;
        }
    } catch (const Failure&) {
        return false;
    }
}

std::size_t share_identical_files(MoviePlan& plan) {
    const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[kBlock]);
    std::map<ContentKey, std::vector<std::size_t>> files_by_key;  // the first input of each different file
    std::vector<std::size_t> shared_as(plan.images.size());       // by first input: the earlier copy, or itself
    std::size_t different = 0;
    for (std::size_t i = 0; i < plan.images.size(); ++i) {
        MoviePlan::Image& img = plan.images[i];
        if (img.first == i) {
            std::vector<std::size_t>& candidates = files_by_key[content_key(img.path, block.get())];
            shared_as[i] = i;
            for (std::size_t c : candidates)
                if (same_bytes(plan.images[c].path, img.path)) {
                    shared_as[i] = c;
                    break;
                }
            if (shared_as[i] == i) {
                candidates.push_back(i);
                ++different;
            }
        }
        img.first = shared_as[img.first];
    }
    return different;
}

}  // namespace png2swf
