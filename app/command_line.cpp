/*
 * Turns option text into values, or into an empty optional when the whole text is not one valid
 * value, so the caller can refuse the option. The size parser applies the integer parser to each
 * side.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <string>

namespace sanshi::cli {

std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    // Requiring p to reach the end refuses "12x"; a number too large for int sets ec.
    if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
    return value;
}

std::optional<float> parseSeconds(std::string_view text) {
    // strtof reads up to a terminating zero, which a string_view need not have.
    const std::string s(text);
    char* end = nullptr;
    const float value = std::strtof(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

std::optional<Size> parseSize(std::string_view text) {
    constexpr int kLargest = 16384;  // beyond any GL surface
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    // The split is at the first x, so "5x6x7" leaves "6x7" as the height, which parseInt refuses.
    const auto w = parseInt(text.substr(0, x)), h = parseInt(text.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > kLargest || *h > kLargest) return std::nullopt;
    return Size{*w, *h};
}

std::optional<CameraLook> parseAxisView(std::string_view name) {
    if (name == "right") return CameraLook::Right;
    if (name == "top") return CameraLook::Top;
    if (name == "forward") return CameraLook::Forward;
    return std::nullopt;
}

}  // namespace sanshi::cli
