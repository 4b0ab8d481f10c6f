#pragma once
// What a PNG file's header says (signature and IHDR), read without decoding the image.

#include <QString>

#include <optional>

namespace velmora {

struct PngHeader {
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colourType = 0;
};

// The header of the PNG file at `path`; nothing when the file is missing, unreadable or not a
// PNG, and then *why says which in a few words ("File not found", "Not a PNG image", ...).
std::optional<PngHeader> ReadPngHeader(const QString& path, QString* why = nullptr);

// "RGBA 8-bit", "greyscale 16-bit", "indexed 4-bit", ...
QString ColourText(const PngHeader& header);

} // namespace velmora
