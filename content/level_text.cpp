#include "content/level_text.h"

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace sanshi {
namespace {

using nlohmann::json;

constexpr size_t kMaxQuotedChars = 40;

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one (stray or
// missing continuation bytes, overlong forms, surrogates, values past U+10FFFF).
size_t sequenceLength(std::string_view s) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    if (c < 0x80) return 1;
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((b(i) & 0xC0) != 0x80) return 0;
    if (c == 0xE0 && b(1) < 0xA0) return 0;  // overlong
    if (c == 0xED && b(1) > 0x9F) return 0;  // surrogate
    if (c == 0xF0 && b(1) < 0x90) return 0;  // overlong
    if (c == 0xF4 && b(1) > 0x8F) return 0;  // past U+10FFFF
    return n;
}

std::string escapedByte(unsigned char c) {
    static const char* digits = "0123456789abcdef";
    return std::string("\\x") + digits[c >> 4] + digits[c & 0xF];
}

// Follows the parser through the file to know where each key stands and to stop at the first
// field given twice. The parser itself does not recurse, and neither does this.
class FieldWatcher {
public:
    bool operator()(int, json::parse_event_t event, json& parsed) {
        using E = json::parse_event_t;
        if (event == E::object_start || event == E::array_start || event == E::value) enterValue();
        if (event == E::object_start || event == E::array_start)
            frames_.emplace_back().object = event == E::object_start;
        if (event == E::object_end || event == E::array_end) frames_.pop_back();
        if (event == E::key) onKey(parsed.get<std::string>());
        return true;
    }

private:
    struct Frame {
        bool object = false;
        std::set<std::string> keys;
        std::string key;  // objects: the key whose value is being read
        long index = -1;  // lists: the element being read
    };

    void enterValue() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    }

    void onKey(const std::string& key) {
        Frame& f = frames_.back();
        if (!f.keys.insert(key).second) throw TextFault{path(), "field " + quotedText(key) + " is given twice"};
        f.key = key;
    }

    // The path of the innermost container, in the loader's own naming.
    std::string path() const {
        std::string p;
        for (size_t k = 0; k + 1 < frames_.size(); ++k) {
            const Frame& f = frames_[k];
            if (f.object)
                p += (p.empty() ? "" : ".") + messageLine(f.key, kMaxQuotedChars);
            else
                p += "[" + std::to_string(f.index) + "]";
        }
        return p.empty() ? "(file)" : p;
    }

    std::vector<Frame> frames_;
};

}  // namespace

std::optional<TextFault> readLevelJson(std::string_view text, json& out) {
    if (auto fault = checkLevelText(text)) return TextFault{"(file)", *fault};
    FieldWatcher watcher;
    try {
        out = json::parse(text, [&watcher](int depth, json::parse_event_t event, json& parsed) {
            return watcher(depth, event, parsed);
        });
    } catch (const TextFault& fault) {
        return fault;
    } catch (const json::exception& e) {
        return TextFault{"(file)", std::string("not valid JSON: ") + e.what()};
    }
    return std::nullopt;
}

std::optional<std::string> checkLevelText(std::string_view text) {
    if (text.size() > kMaxLevelBytes) return levelTooLargeText();
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
        return "holds a NUL byte at byte " + std::to_string(nul) + "; a level file is text";
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxLevelNesting) return "nested deeper than " + std::to_string(kMaxLevelNesting) + " levels";
        } else if (c == ']' || c == '}') {
            if (depth > 0) --depth;  // unbalanced closers are the parser's to report
        }
    }
    return std::nullopt;
}

std::string levelTooLargeText() {
    return "larger than " + std::to_string(kMaxLevelBytes) + " bytes, too large for a level";
}

size_t utf8Length(std::string_view text) {
    size_t n = 0;
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string messageLine(std::string_view text, size_t maxChars) {
    std::string out;
    size_t chars = 0;
    while (!text.empty()) {
        size_t n = sequenceLength(text);
        const auto c = static_cast<unsigned char>(text[0]);
        std::string piece = n == 0 ? escapedByte(c) : c < 0x20 || c == 0x7F ? " " : std::string(text.substr(0, n));
        const size_t width = n == 0 ? piece.size() : 1;
        if (chars + width > maxChars - 1 && text.size() > n) {
            // Room is kept for the mark of the cut.
            return out + "…";
        }
        out += piece;
        chars += width;
        text.remove_prefix(n == 0 ? 1 : n);
    }
    return out;
}

std::string quotedText(std::string_view value) {
    return "\"" + messageLine(value, kMaxQuotedChars) + "\"";
}

}  // namespace sanshi
