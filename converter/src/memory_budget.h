// How many images can be converted at once within the machine's memory, worked out from
// the image sizes in the PNG headers before anything is decoded.
#pragma once

#include "converter.h"

#include <cstdint>
#include <optional>

namespace png2swf {

struct MemoryLimits {
    std::optional<std::uint64_t> available;      // MemAvailable: memory usable without swapping
    std::optional<std::uint64_t> address_space;  // RLIMIT_AS less what the process maps already
};

// The limits of this process now; unknown ones (no /proc, no limit) are left empty.
MemoryLimits current_memory_limits();

// Bytes the conversion holds with `workers` workers when the largest decoded image has
// `pixels` pixels: each worker's decoded image and colour-mapped rows, and the compressed
// frames in flight (the pipeline's window of workers + 1, and the one being written),
// each at most the raw size, and each worker's copy of the largest file read
// (`file_bytes`).
// When images are `compared` with the one before, each worker also writes a patch (at
// most the raw size) and filters PNG rows (at most 5 bytes a pixel, for images of up to
// kPngMostPixels), and with more than one image the whole image and the picture shown
// now are kept between images.
std::uint64_t bytes_in_flight(std::uint64_t pixels, unsigned workers, bool compared, bool several_images,
                              std::uint64_t file_bytes);
// Address space each worker thread takes besides images: its stack and malloc arena.
inline constexpr std::uint64_t kWorkerAddressSpace = 96ull << 20;

// At most `wanted` workers whose images fit the limits. Throws Failure, naming the
// largest image, when even one worker would not fit.
unsigned workers_within_budget(const MoviePlan& plan, bool compared, unsigned wanted, const MemoryLimits& limits);

}  // namespace png2swf
