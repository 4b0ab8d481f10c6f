// Input paths read from a list file (--files-from): one per line, or NUL-separated.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace png2swf {

// Splits a list's contents into paths. Newline lists must be UTF-8 text; NUL-separated
// lists carry any bytes. The last entry needs no separator. Throws UsageError with the
// subject "LIST:LINE" (`shown_name` is the list as the user named it) for an empty path,
// a path too long for any file or a line that is not text.
std::vector<std::string> split_input_list(std::string_view data, bool null_separated, const std::string& shown_name);

// Reads the list file, or standard input for "-", and splits it, stopping as soon as it
// has more than `most` paths (then it returns `most` + 1). Throws UsageError.
std::vector<std::string> read_input_list(const std::string& name, bool null_separated, std::size_t most);

}  // namespace png2swf
