// png2swf: PNG images to an SWF movie. See png2swf --help.
#include "converter.h"
#include "failure.h"
#include "options.h"
#include "output_file.h"
#include "progress.h"
#include "velmora_version.h"

#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>
#include <exception>
#include <string>
#include <vector>

namespace {

void print_line(const std::string& subject, const std::string& message) {
    std::string line = "png2swf: ";
    if (!subject.empty()) line += subject + ": ";
    line += message;
    // One line per message, whatever the file name holds.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace png2swf;
    // Image buffers (megabytes each) always come from and go back to the system, so that
    // memory stays flat however many images pass through; glibc would otherwise raise
    // its mmap threshold after the first frees and keep freed buffers in the heap.
    // Small blocks stay in the heap, which is not trimmed after every free.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    try {
        switch (parse_command_line(args, options)) {
            case Command::kHelp: std::fputs(kUsageText, stdout); return 0;
            case Command::kVersion: std::puts("png2swf " VELMORA_VERSION); return 0;
            case Command::kConvert: break;
        }
    } catch (const UsageError& e) {
        print_line(e.subject, e.reason);
        return 2;
    }
    // A file-size limit (ulimit -f) makes the write fail with a message instead of
    // killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    ProgressLine progress(options.quiet ? -1 : STDERR_FILENO);
    const auto report = [&](const std::string& subject, const std::string& message) {
        progress.clear();
        print_line(subject, message);
    };
    const auto warn = [&](const std::string& subject, const std::string& message) {
        if (!options.quiet) report(subject, message);
    };
    const auto show = [&](std::size_t done, std::size_t total) { progress.show(done, total); };
    const std::string output = output_name(options.output);
    try {
        convert(options, warn, show);
    } catch (const Failure& f) {
        report(f.subject(), f.reason());
        return 1;
    } catch (const std::bad_alloc&) {
        report(output, "not enough memory");
        return 1;
    } catch (const std::exception& e) {
        report(output, e.what());
        return 1;
    }
    progress.clear();
    return 0;
}
