// libFuzzer entry point; built by scripts/fuzz-converter.sh.
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    png2swf::fuzz_all(data, size);
    return 0;
}
