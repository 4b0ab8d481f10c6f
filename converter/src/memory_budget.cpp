#include "memory_budget.h"

#include "failure.h"
#include "stored_bitmap.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace png2swf {

namespace {

std::optional<std::uint64_t> mem_available() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    std::string unit;
    while (in >> key >> kib >> unit)
        if (key == "MemAvailable:") return kib * 1024;
    return std::nullopt;
}

std::optional<std::uint64_t> mapped_now() {
    std::ifstream in("/proc/self/statm");
    std::uint64_t pages = 0;
    if (!(in >> pages)) return std::nullopt;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// "5.3 GB", "812 MB": rounded up or down to what is shown, so that a need rounded up
// and a smaller amount available rounded down never read the same.
std::string size_text(std::uint64_t bytes, bool round_up) {
    const bool gb = bytes >= (1ull << 30);
    const std::uint64_t unit = gb ? (1ull << 30) / 10 : 1ull << 20;  // tenths of a GB, or MB
    const std::uint64_t units = bytes / unit + (round_up && bytes % unit ? 1 : 0);
    char buf[32];
    if (gb) std::snprintf(buf, sizeof buf, "%llu.%llu GB", static_cast<unsigned long long>(units / 10),
                          static_cast<unsigned long long>(units % 10));
    else std::snprintf(buf, sizeof buf, "%llu MB", static_cast<unsigned long long>(units));
    return buf;
}

struct Work {
    std::uint64_t pixels;      // of the largest decoded image
    std::uint64_t file_bytes;  // of the largest file read
    bool compared;
    bool several_images;
};

std::uint64_t need(const Work& work, unsigned workers) {
    return bytes_in_flight(work.pixels, workers, work.compared, work.several_images, work.file_bytes);
}

bool fits(const Work& work, unsigned workers, const MemoryLimits& limits) {
    const std::uint64_t bytes = need(work, workers);
    if (limits.available && bytes > *limits.available) return false;
    if (limits.address_space && bytes + workers * kWorkerAddressSpace > *limits.address_space) return false;
    return true;
}

}  // namespace

MemoryLimits current_memory_limits() {
    MemoryLimits limits;
    limits.available = mem_available();
    struct rlimit as {};
    if (getrlimit(RLIMIT_AS, &as) == 0 && as.rlim_cur != RLIM_INFINITY) {
        const std::uint64_t used = mapped_now().value_or(0);
        limits.address_space = as.rlim_cur > used ? as.rlim_cur - used : 0;
    }
    return limits;
}

std::uint64_t bytes_in_flight(std::uint64_t pixels, unsigned workers, bool compared, bool several_images,
                              std::uint64_t file_bytes) {
    // RGBA, colour-mapped rows, the file read; when compared, the patch and the filtered
    // PNG rows (at most 4 bytes a pixel and 1 a row, only for images of up to kPngMostPixels)
    const std::uint64_t worker = pixels * 4 + pixels + file_bytes +
                                 (compared ? pixels * 4 + std::min(pixels, kPngMostPixels) * 5 : 0);
    const std::uint64_t frame = pixels * 4;  // compressed data, at worst as large as raw
    const std::uint64_t kept = compared && several_images ? 2 * pixels * 4 : 0;
    return workers * worker + (workers + 2ull) * frame + kept;
}

unsigned workers_within_budget(const MoviePlan& plan, bool compared, unsigned wanted, const MemoryLimits& limits) {
    const MoviePlan::Image* largest = nullptr;
    std::uint64_t pixels = 0, file_bytes = 0;
    for (std::size_t i = 0; i < plan.images.size(); ++i) {
        const MoviePlan::Image& img = plan.images[i];
        if (img.first != i) continue;
        file_bytes = std::max(file_bytes, img.read_bytes);
        if (img.embed) continue;  // only decoded images take their pixels' memory
        const std::uint64_t p = std::uint64_t(img.header.width) * img.header.height;
        if (p > pixels) pixels = p, largest = &img;
    }
    const Work work{pixels, file_bytes, compared, plan.images.size() > 1};
    unsigned workers = wanted;
    while (workers > 1 && !fits(work, workers, limits)) --workers;
    if (largest && !fits(work, 1, limits)) {
        std::uint64_t room = limits.available.value_or(UINT64_MAX);
        if (limits.address_space)
            room = std::min(room, *limits.address_space - std::min(*limits.address_space, kWorkerAddressSpace));
        throw Failure(largest->path, "not enough memory for an image of " + std::to_string(largest->header.width) +
                                         " x " + std::to_string(largest->header.height) + " pixels (it needs about " +
                                         size_text(need(work, 1), true) + ", " + size_text(room, false) +
                                         " are available)");
    }
    return workers;
}

}  // namespace png2swf
