#pragma once
// What a PNG file's header says, checked as png2swf checks it, without decoding the image.

#include "png_info.h"

#include <QString>

#include <optional>

namespace velmora {

// The header of the PNG file at `path`; nothing when the file is missing, unreadable or not a
// PNG, and then *why says which in a few words ("File not found", "Not a PNG image", ...).
std::optional<png2swf::PngHeader> ReadPngHeader(const QString& path, QString* why = nullptr);

// "RGBA 8-bit", "greyscale 16-bit", "indexed 4-bit", ...
QString ColourText(const png2swf::PngHeader& header);

} // namespace velmora
