#include "memory_budget.h"

#include "failure.h"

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

std::string size_text(std::uint64_t bytes) {
    char buf[32];
    if (bytes >= (1ull << 30)) std::snprintf(buf, sizeof buf, "%.1f GB", double(bytes) / double(1ull << 30));
    else std::snprintf(buf, sizeof buf, "%llu MB", static_cast<unsigned long long>(bytes >> 20));
    return buf;
}

bool fits(std::uint64_t pixels, unsigned workers, const MemoryLimits& limits) {
    const std::uint64_t need = bytes_in_flight(pixels, workers);
    if (limits.available && need > *limits.available) return false;
    if (limits.address_space && need + workers * kWorkerAddressSpace > *limits.address_space) return false;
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

std::uint64_t bytes_in_flight(std::uint64_t pixels, unsigned workers) {
    const std::uint64_t worker = pixels * 4 + pixels;  // RGBA and colour-mapped rows
    const std::uint64_t frame = pixels * 4;           // compressed data, at worst as large as raw
    return workers * worker + (workers + 1ull) * frame;
}

unsigned workers_within_budget(const MoviePlan& plan, unsigned wanted, const MemoryLimits& limits) {
    const MoviePlan::Image* largest = nullptr;
    std::uint64_t pixels = 0;
    for (std::size_t i = 0; i < plan.images.size(); ++i) {
        const MoviePlan::Image& img = plan.images[i];
        if (img.first != i || img.embed) continue;  // only decoded images take their pixels' memory
        const std::uint64_t p = std::uint64_t(img.header.width) * img.header.height;
        if (p > pixels) pixels = p, largest = &img;
    }
    unsigned workers = wanted;
    while (workers > 1 && !fits(pixels, workers, limits)) --workers;
    if (largest && !fits(pixels, 1, limits)) {
        std::uint64_t room = limits.available.value_or(UINT64_MAX);
        if (limits.address_space)
            room = std::min(room, *limits.address_space - std::min(*limits.address_space, kWorkerAddressSpace));
        throw Failure(largest->path, "not enough memory for an image of " + std::to_string(largest->header.width) +
                                         " x " + std::to_string(largest->header.height) + " pixels (it needs about " +
                                         size_text(bytes_in_flight(pixels, 1)) + ", " + size_text(room) +
                                         " are available)");
    }
    return workers;
}

}  // namespace png2swf
