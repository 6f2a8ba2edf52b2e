#include "engine/ui/graphics.h"

#include <algorithm>
#include <string_view>

namespace eng {

void Graphic::onCreate() {
    rectTransform();
}

RectTransform& Graphic::rectTransform() {
    if (RectTransform* r = rect_.get()) return *r;
    RectTransform& r = rectTransformOf(gameObject());
    rect_ = &r;
    return r;
}

// ---- font metrics ----

float FontMetrics::advance(char32_t codePoint, float fontSize) const {
    return codePoint < 0x80 ? fontSize * 0.5f : fontSize;
}

namespace {
std::shared_ptr<const FontMetrics>& installedMetrics() {
    static std::shared_ptr<const FontMetrics> m;
    return m;
}
}  // namespace

void setFontMetrics(std::shared_ptr<const FontMetrics> metrics) {
    installedMetrics() = std::move(metrics);
}

const FontMetrics& fontMetrics() {
    static const FontMetrics fixed;
    const auto& m = installedMetrics();
    return m ? *m : fixed;
}

// ---- UTF-8 ----

namespace {
// Length of the sequence a lead byte opens, 0 for a byte that cannot lead one.
int sequenceLength(unsigned char b) {
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return b >= 0xC2 ? 2 : 0;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return b <= 0xF4 ? 4 : 0;
    return 0;
}
}  // namespace

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    size_t i = 0;
    while (i < s.size()) {
        auto lead = static_cast<unsigned char>(s[i]);
        int n = sequenceLength(lead);
        if (n == 0 || i + n > s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = n == 1 ? lead : lead & (0x7F >> n);
        bool ok = true;
        for (int k = 1; k < n && ok; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms and surrogates are as malformed as a broken continuation.
        static constexpr char32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMinimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

// ---- text layout ----

namespace {
float widthOf(const std::u32string& line, float fontSize) {
    float w = 0;
    for (char32_t c : line) w += fontMetrics().advance(c, fontSize);
    return w;
}

// Marks that Chinese typesetting never puts at the start of a line (closing ones) or at its end
// (opening ones).
bool opensNoLine(char32_t c) {
    return std::u32string_view(U"，。、；：！？）》」』】〕”’…—·,.;:!?)]}").find(c) != std::u32string_view::npos;
}
bool endsNoLine(char32_t c) {
    return std::u32string_view(U"（《「『【〔“‘([{").find(c) != std::u32string_view::npos;
}

bool pausesPhrase(char32_t c) {
    return std::u32string_view(U"，；：。、！？").find(c) != std::u32string_view::npos;
}

// Where the line `line` gives up its tail when `next` does not fit after it: with `phrases`, right
// after its last pause mark if that keeps half of it (rounded down); otherwise a closing mark takes the character
// before it to the next line and an opening mark goes down with what it opens. At least one
// character stays.
size_t keptBeforeBreak(const std::u32string& line, char32_t next, bool phrases) {
    // A pause takes the closing marks after it along (。” ends together); what is carried down then
    // starts with no closing mark, and `next` too may not start the line.
    if (phrases)
        for (size_t i = line.size() - 1; i > 0 && i + 1 >= line.size() / 2; --i) {
            if (!pausesPhrase(line[i])) continue;
            size_t end = i + 1;
            while (end < line.size() && opensNoLine(line[end])) ++end;
            if (end < line.size() || !opensNoLine(next)) return end;
        }
    size_t keep = line.size();
    if (opensNoLine(next)) {
        while (keep > 1 && opensNoLine(line[keep - 1])) --keep;
        if (keep > 1) --keep;
    }
    while (keep > 1 && endsNoLine(line[keep - 1])) --keep;
    return keep;
}

// A wrapped paragraph never ends on a line of one or two characters (a lone "策。" reads as a
// stray mark): the line before gives it characters until it holds this many.
constexpr size_t kShortestLastLine = 3;

// `wrapped[i]`: line i was started by the width, not by "\n". The last line of each wrapped
// paragraph takes characters from the end of the line before it, when that line stays at least
// as long and the last line still fits.
void LengthenShortLastLines(std::vector<std::u32string>& lines, const std::vector<bool>& wrapped, float fontSize,
                            float maxWidth) {
    for (size_t i = 1; i < lines.size(); ++i) {
        const bool lastOfParagraph = i + 1 == lines.size() || !wrapped[i + 1];
        if (!wrapped[i] || !lastOfParagraph || lines[i].size() >= kShortestLastLine) continue;
        std::u32string& before = lines[i - 1];
        const size_t move = kShortestLastLine - lines[i].size();
        if (before.size() < kShortestLastLine + move) continue;
        std::u32string longer = before.substr(before.size() - move) + lines[i];
        // What moves down may not start the line with a closing mark, nor leave an opening one last.
        if (opensNoLine(longer.front()) || endsNoLine(before[before.size() - move - 1])) continue;
        if (widthOf(longer, fontSize) > maxWidth + 1e-3f) continue;
        lines[i] = std::move(longer);
        before.erase(before.size() - move);
    }
}

// Breaks at "\n" and, when maxWidth > 0, before the character that would overflow the line
// (CJK text has no spaces to break at; a single glyph wider than the line still gets a line),
// moved back so that no line starts with a closing mark or ends with an opening one (and, with
// `phrases`, to the end of a phrase).
std::vector<std::u32string> breakLines(const std::u32string& text, float fontSize, float maxWidth,
                                       bool phrases = false) {
    std::vector<std::u32string> lines(1);
    std::vector<bool> wrapped(1, false);
    float width = 0;
    for (char32_t c : text) {
        if (c == U'\n') {
            lines.emplace_back();
            wrapped.push_back(false);
            width = 0;
            continue;
        }
        float a = fontMetrics().advance(c, fontSize);
        if (maxWidth > 0 && width + a > maxWidth + 1e-3f && !lines.back().empty()) {
            const size_t keep = keptBeforeBreak(lines.back(), c, phrases);
            std::u32string carried = lines.back().substr(keep);
            lines.back().resize(keep);
            width = widthOf(carried, fontSize);
            lines.push_back(std::move(carried));
            wrapped.push_back(true);
        }
        lines.back().push_back(c);
        width += a;
    }
    if (maxWidth > 0) LengthenShortLastLines(lines, wrapped, fontSize, maxWidth);
    return lines;
}

float alignFraction(int column) {
    return column * 0.5f;
}  // 0 left/lower, 0.5 centre, 1 right/upper
}  // namespace

Vec2 Text::preferredSize() const {
    auto lines = breakLines(decodeUtf8(text), fontSize, 0);
    float w = 0;
    for (auto& l : lines) w = std::max(w, widthOf(l, fontSize));
    return {w, fontMetrics().lineHeight(fontSize) * static_cast<float>(lines.size())};
}

std::vector<TextLine> Text::layoutLines() {
    Rect r = rectTransform().rect();
    auto lines = breakLines(decodeUtf8(text), fontSize, wrap ? r.width() : 0, phraseBreaks);
    const float lh = fontMetrics().lineHeight(fontSize);
    const float blockHeight = lh * static_cast<float>(lines.size());
    const int a = static_cast<int>(alignment);
    const float fx = alignFraction(a % 3);
    const float fy = 1.0f - alignFraction(a / 3);  // rows of the enumeration run top to bottom
    const float top = r.min.y + blockHeight + (r.height() - blockHeight) * fy;
    std::vector<TextLine> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        float w = widthOf(lines[i], fontSize);
        Vec2 origin{r.min.x + (r.width() - w) * fx, top - lh * static_cast<float>(i + 1)};
        out.push_back({std::move(lines[i]), origin, w});
    }
    return out;
}

}  // namespace eng
