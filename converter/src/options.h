// The command line: png2swf [-r RATE] [--embed-png] [--whole-frames] INPUT... -o OUTPUT
#pragma once

#include <string>
#include <vector>

namespace png2swf {

struct Options {
    double rate = 1;  // images per second
    bool embed_png = false;
    bool whole_frames = false;  // every image as one bitmap, never only its changes
    std::vector<std::string> inputs;
    std::string output;
    unsigned threads = 0;  // 0: one per processor
};

enum class Command { kConvert, kHelp, kVersion };

// Throws UsageError for anything that cannot be run.
Command parse_command_line(const std::vector<std::string>& args, Options& options);

struct UsageError {
    std::string subject;  // the offending argument, or empty
    std::string reason;
};

extern const char* const kUsageText;

}  // namespace png2swf
