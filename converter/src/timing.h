// Frame rate text and the header rate / hold count that show each image for 1/rate seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace png2swf {

// Reads a rate such as "2", "0.5", "0,5" or "1e-3". Returns nothing for text that is not a
// plain decimal number (hexadecimal, "inf" and "nan" included). The value may be zero,
// negative or infinite (from an overflowing exponent); the caller judges it.
std::optional<double> parse_number(std::string_view text);

struct Timing {
    std::uint16_t rate_field = 256;  // header rate, 8.8 fixed point
    std::uint32_t hold = 1;          // ShowFrame tags per image
    double requested_rate = 1;       // images per second asked for (after lowering)
    bool lowered = false;            // the asked rate was above the playable maximum
    double seconds_per_image() const { return hold * 256.0 / rate_field; }
    // Relative difference between the shown and the asked display time.
    double error() const;
};

// Highest rate a header can carry that players read as positive (32767/256 fps).
inline constexpr double kMaxRate = 32767.0 / 256.0;

// Picks the header rate and hold count for `images` images at `rate` images per second
// (rate > 0 and finite). The hold count keeps images * hold within the frame limit.
// Exact timing is preferred when it costs few extra frames; otherwise the fewest frames
// that come within 0.1 %; otherwise the closest the format allows.
Timing plan_timing(double rate, std::uint32_t images);

}  // namespace png2swf
