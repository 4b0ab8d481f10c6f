// A child program for the runner's tests. Options, taken in order:
//   --sleep MS          sleep MS milliseconds
//   --until PATH        wait until PATH exists
//   --stderr TEXT       write TEXT to stderr
//   --stderr-bytes N    write N bytes ("x" lines of 64) to stderr
//   --report PATH       write the arguments (NUL after each) and what stdin reads to PATH
//   --touch PATH        create PATH
//   --signal N          raise signal N
//   --exit N            exit with code N (0 when absent)
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(value)));
        } else if (option == "--until") {
            struct stat st;
            while (stat(value, &st) != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else if (option == "--stderr") {
            std::fputs(value, stderr);
            std::fflush(stderr);
        } else if (option == "--stderr-bytes") {
            std::string line(63, 'x');
            line += '\n';
            for (long left = std::atol(value); left > 0; left -= 64)
                std::fwrite(line.data(), 1, size_t(left < 64 ? left : 64), stderr);
            std::fflush(stderr);
        } else if (option == "--report") {
            FILE* file = std::fopen(value, "wb");
            if (!file)
                return 90;
            for (int k = 0; k < argc; ++k)
                std::fwrite(argv[k], 1, std::strlen(argv[k]) + 1, file);
            char c;
            std::fprintf(file, "stdin:%d", int(read(STDIN_FILENO, &c, 1)));
            std::fclose(file);
        } else if (option == "--touch") {
            FILE* file = std::fopen(value, "wb");
            if (!file)
                return 91;
            std::fclose(file);
        } else if (option == "--signal") {
            std::raise(std::atoi(value));
        } else if (option == "--exit") {
            return std::atoi(value);
        }
    }
    return 0;
}
