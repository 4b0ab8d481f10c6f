#include "options.h"

#include "input_list.h"
#include "swf.h"
#include "timing.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace png2swf {

const char* const kUsageText =
    "Usage: png2swf [-r RATE] [--embed-png] [--whole-frames] [-q] [INPUT.png...]\n"
    "               [--files-from LIST [-0]] -o OUTPUT.swf\n"
    "Turns PNG images into an SWF (Flash) movie, one image after another.\n"
    "\n"
    "  -r, --rate RATE   images per second (default 1); \".\" or \",\" as decimal\n"
    "                    separator, e.g. 2, 0.5, 0,25 or 1e-3\n"
    "  -o, --output FILE\n"
    "                    the movie to write; replaced only once it is complete.\n"
    "                    \"-\" writes it to standard output\n"
    "      --embed-png   put the PNG files into the movie as they are, without\n"
    "                    decoding them (faster; the movie is as large as the files)\n"
    "      --whole-frames\n"
    "                    store every image whole as a lossless bitmap, not only what\n"
    "                    changed since the image before (for tools that take frames\n"
    "                    out of a movie, such as ffmpeg)\n"
    "      --files-from LIST\n"
    "                    more inputs from the file LIST, one path per line (UTF-8\n"
    "                    text); \"-\" reads standard input. They follow the inputs\n"
    "                    on the command line, in the list's order\n"
    "  -0, --null        the list's paths end with a NUL byte instead of a line break\n"
    "                    (as find -print0 writes them), for names with any bytes\n"
    "  -q, --quiet       no progress line and no warnings, only errors\n"
    "  -h, --help        show this help\n"
    "      --version     show the version\n"
    "  --                everything after it is an input file\n"
    "\n"
    "Each image is shown centred on a white stage as large as the largest image,\n"
    "pixel for pixel. Exit status: 0 done, 1 conversion failed, 2 wrong usage.\n";

double parse_rate(const std::string& option, const std::string& text) {
    const std::string subject = option + " " + text;
    const auto value = parse_number(text);
    if (!value) throw UsageError{subject, "the rate is not a number (images per second, e.g. 2 or 0.5)"};
    if (!std::isfinite(*value)) throw UsageError{subject, "the rate is too large"};
    if (*value <= 0) throw UsageError{subject, "the rate must be more than 0"};
    return *value;
}

Command parse_command_line(const std::vector<std::string>& args, Options& options) {
    bool have_rate = false, have_output = false, have_list = false, only_inputs = false, null_separated = false;
    std::string list, null_option;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (only_inputs || a.size() < 2 || a[0] != '-') {
            options.inputs.push_back(a);
            continue;
        }
        if (a == "--") {
            only_inputs = true;
            continue;
        }
        if (a == "-h" || a == "--help") return Command::kHelp;
        if (a == "--version") return Command::kVersion;
        if (a == "--embed-png") {
            options.embed_png = true;
            continue;
        }
        if (a == "--whole-frames") {
            options.whole_frames = true;
            continue;
        }
        if (a == "-q" || a == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (a == "-0" || a == "--null") {
            null_separated = true;
            null_option = a;
            continue;
        }
        // Options with a value: "-r 2", "-r2", "--rate 2", "--rate=2" (and the same for -o);
        // "--files-from LIST", "--files-from=LIST".
        std::string name, value;
        bool inline_value = false;
        if (a.rfind("--rate", 0) == 0 || a.rfind("--output", 0) == 0 || a.rfind("--files-from", 0) == 0) {
            const std::size_t eq = a.find('=');
            name = a.substr(0, eq);
            if (name != "--rate" && name != "--output" && name != "--files-from")
                throw UsageError{a, "unknown option (see png2swf --help)"};
            if (eq != std::string::npos) {
                value = a.substr(eq + 1);
                inline_value = true;
            }
        } else if (a[1] == 'r' || a[1] == 'o') {
            name = a.substr(0, 2);
            if (a.size() > 2) {
                value = a.substr(2);
                inline_value = true;
            }
        } else {
            throw UsageError{a, "unknown option (see png2swf --help)"};
        }
        const bool is_rate = name == "-r" || name == "--rate";
        const bool is_list = name == "--files-from";
        if (!inline_value) {
            if (i + 1 >= args.size())
                throw UsageError{a, is_rate   ? "the rate is missing"
                                    : is_list ? "the list file name is missing"
                                              : "the output file name is missing"};
            value = args[++i];
        }
        if (is_rate) {
            if (have_rate) throw UsageError{a, "the rate is given twice"};
            have_rate = true;
            options.rate = parse_rate(name, value);
        } else if (is_list) {
            if (have_list) throw UsageError{a, "the list file is given twice"};
            if (value.empty()) throw UsageError{a, "the list file name is empty"};
            have_list = true;
            list = value;
        } else {
            if (have_output) throw UsageError{a, "the output file is given twice"};
            if (value.empty()) throw UsageError{a, "the output file name is empty"};
            have_output = true;
            options.output = value;
        }
    }
    if (null_separated && !have_list) throw UsageError{null_option, "applies only to a list given with --files-from"};
    if (!have_output) throw UsageError{"", "no output file (usage: png2swf [-r RATE] INPUT... -o OUTPUT)"};
    if (have_list) {
        // More than a movie holds is refused later; reading stops as soon as that is sure.
        const std::size_t room = swf::kMaxFrames - std::min<std::size_t>(options.inputs.size(), swf::kMaxFrames);
        std::vector<std::string> listed = read_input_list(list, null_separated, room);
        options.inputs.insert(options.inputs.end(), std::make_move_iterator(listed.begin()),
                              std::make_move_iterator(listed.end()));
    }
    if (options.inputs.empty()) throw UsageError{"", "no input images (usage: png2swf [-r RATE] INPUT... -o OUTPUT)"};
    return Command::kConvert;
}

}  // namespace png2swf
