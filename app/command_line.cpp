#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <string>

namespace sanshi::cli {

std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
    return value;
}

std::optional<float> parseSeconds(std::string_view text) {
    const std::string s(text);
    char* end = nullptr;
    const float value = std::strtof(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

std::optional<CameraLook> parseAxisView(std::string_view name) {
    if (name == "right") return CameraLook::Right;
    if (name == "top") return CameraLook::Top;
    if (name == "forward") return CameraLook::Forward;
    return std::nullopt;
}

}  // namespace sanshi::cli
