#include "timing.h"

#include "swf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace png2swf {

std::optional<double> parse_number(std::string_view text) {
    // sign? digits* ([.,] digits*)? ([eE] sign? digits+)?, with at least one mantissa digit.
    std::string normal;
    std::size_t i = 0;
    auto digit = [&](std::size_t k) { return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])); };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    std::size_t mantissa_digits = 0;
    while (digit(i)) {
        normal += text[i++];
        ++mantissa_digits;
    }
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        normal += '.';  // the C locale's separator, whatever the caller's locale wrote
        ++i;
        while (digit(i)) {
            normal += text[i++];
            ++mantissa_digits;
        }
    }
    if (mantissa_digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
        if (!digit(i)) return std::nullopt;
        while (digit(i)) normal += text[i++];
    }
    if (i != text.size()) return std::nullopt;
    // strtod follows LC_NUMERIC; this program never leaves the "C" locale.
    return std::strtod(normal.c_str(), nullptr);
}

double Timing::error() const { return std::fabs(seconds_per_image() * requested_rate - 1.0); }

Timing plan_timing(double rate, std::uint32_t images) {
    Timing best;
    if (rate > kMaxRate) {
        rate = kMaxRate;
        best.lowered = true;
    }
    best.requested_rate = rate;
    const std::uint32_t max_hold = std::max<std::uint32_t>(1, swf::kMaxFrames / std::max<std::uint32_t>(images, 1));

    // Header rates under 3/256 (0.0117 fps) are avoided while another choice exists:
    // some players clamp rates below 0.01 fps.
    constexpr std::uint32_t kLowField = 3;
    auto candidate = [&](std::uint32_t hold, std::uint32_t lowest_field) -> Timing {
        const double ideal = 256.0 * hold * rate;
        Timing t = best;
        t.hold = hold;
        double err = INFINITY;
        for (double f : {std::floor(ideal), std::ceil(ideal)}) {
            const double field = std::clamp(f, double(lowest_field), double(swf::kMaxRateField));
            Timing c = t;
            c.rate_field = static_cast<std::uint16_t>(field);
            if (c.error() < err) {
                err = c.error();
                t = c;
            }
        }
        return t;
    };

    constexpr double kTolerance = 0.001;
    constexpr double kExact = 1e-9;  // the window writes 15 significant digits
    std::optional<Timing> within;
    for (std::uint32_t hold = 1; hold <= max_hold && !within; ++hold) {
        const Timing t = candidate(hold, kLowField);
        if (t.error() <= kTolerance) within = t;
    }
    if (within) {
        if (within->error() <= kExact) return *within;
        // An exact choice is worth a few more frames per image.
        const std::uint32_t limit = std::min(max_hold, std::max<std::uint32_t>(4 * within->hold, 16));
        for (std::uint32_t hold = within->hold + 1; hold <= limit; ++hold) {
            const Timing t = candidate(hold, kLowField);
            if (t.error() <= kExact) return t;
        }
        return *within;
    }
    // Nothing within tolerance: the closest display time, with the fewest frames.
    // Compared by ratio, so that too long and too short count alike.
    auto distance = [](const Timing& t) { return std::fabs(std::log(t.seconds_per_image() * t.requested_rate)); };
    best = candidate(1, 1);
    for (std::uint32_t hold = 2; hold <= max_hold; ++hold) {
        const Timing t = candidate(hold, 1);
        if (distance(t) < distance(best) * (1 - 1e-12)) best = t;
    }
    return best;
}

}  // namespace png2swf
