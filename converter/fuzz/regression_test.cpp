// Replays every input the fuzzer once crashed or hung on (converter/fuzz/regressions).
#include "fuzz_input.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

TEST(FuzzRegressions, ReplayEveryKeptInput) {
    const std::string dir = PNG2SWF_REGRESSIONS_DIR;
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    int replayed = 0;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == ".." || name == "README") continue;
        std::ifstream in(dir + "/" + name, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        SCOPED_TRACE(name);
        png2swf::fuzz_all(bytes.data(), bytes.size());
        ++replayed;
    }
    closedir(d);
    EXPECT_GT(replayed, 0);
}
