// png2swf: PNG images to an SWF movie. See png2swf --help.
#include "converter.h"
#include "failure.h"
#include "options.h"
#include "output_file.h"
#include "progress.h"
#include "velmora_version.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

// Standard input, output and error closed by the caller are opened to /dev/null before
// anything else, so that no file png2swf opens (the movie, a temporary file) takes their
// number and receives messages or is copied to itself. Opened read-only, so that writing
// the movie or help text to a closed standard output still fails instead of going nowhere.
void open_closed_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && open("/dev/null", O_RDONLY) != fd) _exit(1);
}

void print_line(const std::string& subject, const std::string& message) {
    std::fputs((png2swf::message_line(subject, message) + '\n').c_str(), stderr);
}

// Writes `text` to standard output; false when it could not be written whole.
bool print_out(const char* text) { return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0; }

int run(int argc, char** argv) {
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
        switch (const Command command = parse_command_line(args, options)) {
            case Command::kHelp:
            case Command::kVersion: {
                const bool help = command == Command::kHelp;
                if (print_out(help ? kUsageText : "png2swf " VELMORA_VERSION "\n")) return 0;
                print_line("standard output", "cannot write: " + errno_reason(errno));
                return 1;
            }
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

}  // namespace

int main(int argc, char** argv) {
    open_closed_standard_descriptors();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Whatever runs out of memory, the run ends with its one line (written without
        // allocating any).
        std::fputs("png2swf: not enough memory\n", stderr);
    } catch (const std::exception& e) {
        print_line("", e.what());
    }
    return 1;
}
