/*
 * Turns text into seconds in two passes, a strict check of its shape and then the conversion, and
 * answers nothing on any failure.
 */
#include "switch_scan.h"

#include <charconv>
#include <system_error>

namespace gloamward::app {

std::optional<float> ScanSeconds(std::string_view text) {
    // Digits with at most one point between digits: no sign, exponent, spaces or "inf".
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Checked first because from_chars alone would take "-1", "1e1" or "inf". Both ".5" and "5."
    // fail on an empty part; "1.5.2" fails because its fraction, "5.2", still holds a point.
    if (!digits(whole) || (point != std::string_view::npos && !digits(fraction))) return std::nullopt;
    float seconds = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (!(seconds >= kShortestScan && seconds <= kLongestScan)) return std::nullopt;
    return seconds;
}

}  // namespace gloamward::app
