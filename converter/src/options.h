// The command line: png2swf [-r RATE] [--embed-png] [--whole-frames] [-q] [--files-from LIST [-0]] INPUT... -o OUTPUT
#pragma once

#include <string>
#include <vector>

namespace png2swf {

struct Options {
    double rate = 1;  // images per second
    bool embed_png = false;
    bool whole_frames = false;  // every image as one bitmap, never only its changes
    bool quiet = false;  // no progress line, no warnings
    std::vector<std::string> inputs;  // the command line's, then the list's
    std::string output;
};

enum class Command { kConvert, kHelp, kVersion };

// Throws UsageError for anything that cannot be run. Reads the --files-from list.
Command parse_command_line(const std::vector<std::string>& args, Options& options);

struct UsageError {
    std::string subject;  // the offending argument, or empty
    std::string reason;
};

// The images per second that `text`, given to `option` (-r, --rate), says. Throws
// UsageError for a rate png2swf refuses.
double parse_rate(const std::string& option, const std::string& text);

extern const char* const kUsageText;

}  // namespace png2swf
