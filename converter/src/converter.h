// The whole conversion: PNG files in, one SWF movie out.
#pragma once

#include "options.h"
#include "png_info.h"
#include "timing.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace png2swf {

// One line of a warning: the file it concerns (may be empty) and the message.
using WarningSink = std::function<void(const std::string& subject, const std::string& message)>;
// Images written so far, of all.
using ProgressSink = std::function<void(std::size_t done, std::size_t total)>;

// What the movie will hold, worked out from the PNG headers alone.
struct MoviePlan {
    struct Image {
        std::string path;
        PngHeader header;
        std::size_t first = 0;  // index of the earlier input that is the same file, or its own
        std::int32_t x_twips = 0;  // placement that centres the image on the stage
        std::int32_t y_twips = 0;
        bool embed = false;  // PNG bytes go into DefineBitsJPEG2 unchanged
        std::uint64_t read_bytes = 0;  // of the file: its PNG data, without what follows IEND
    };
    std::vector<Image> images;
    std::uint32_t stage_width = 0;
    std::uint32_t stage_height = 0;
    Timing timing;
    std::uint32_t frame_count = 0;
};

// Where an image `image` pixels long goes along a side of a stage `stage` pixels long
// (at least as long): centred, on a whole pixel.
constexpr std::uint32_t centred_offset(std::uint32_t stage, std::uint32_t image) { return (stage - image) / 2; }

// Reads every input's header and checks the format limits. Throws Failure.
MoviePlan plan_movie(const Options& options, const WarningSink& warn);

// Converts as the options say. Throws Failure; no output file is left behind then.
void convert(const Options& options, const WarningSink& warn, const ProgressSink& progress = nullptr);

}  // namespace png2swf
