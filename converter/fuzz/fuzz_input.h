// The PNG reading path exercised by the fuzz target and replayed by a normal test.
#pragma once

#include <cstddef>
#include <cstdint>

namespace png2swf {

// Runs arbitrary bytes through the header check, the chunk walk, the decoder, the
// comparison of images (against the previous input and a changed copy), the patch, and
// the bitmap encoders (our PNG writer read back by the decoder). Failures for bad data
// are expected; crashes, hangs and broken invariants (traps) are bugs.
void fuzz_png_input(const std::uint8_t* data, std::size_t size);

}  // namespace png2swf
