// Inputs that are copies: different files holding the same bytes.
#pragma once

#include "converter.h"

#include <cstddef>
#include <string>

namespace png2swf {

// True when the files at `a` and `b` both can be read and hold the same bytes.
bool same_bytes(const std::string& a, const std::string& b);

// Reads every different file of `plan` whole and makes each that holds the same bytes
// as an earlier one count as that file (MoviePlan::Image::first), so that it takes no
// bitmap of its own. Returns how many different files remain. Throws Failure.
std::size_t share_identical_files(MoviePlan& plan);

}  // namespace png2swf
