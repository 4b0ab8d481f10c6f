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

// Reads the bytes as a sequence of small images (some repeated files, some with the
// hash of an earlier image) and has the frame chooser pick what each adds; the display
// list it builds must show every image exactly, in both modes.
void fuzz_frame_choice(const std::uint8_t* data, std::size_t size);

// Splits the bytes as a --files-from list, newline- and NUL-separated: either a usage
// error or the paths between the separators, none empty or longer than a path.
void fuzz_input_list(const std::uint8_t* data, std::size_t size);

// All of the above on the same bytes.
void fuzz_all(const std::uint8_t* data, std::size_t size);

}  // namespace png2swf
