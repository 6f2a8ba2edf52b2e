// libFuzzer's way into the font: any bytes as a font file, and what loads is drawn, measured and
// laid out as the game does. Built with -DSANSHI_FUZZ=ON by Clang; run by tools/fuzz_font.sh.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/font_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        eng::log::setEcho(false);
        return true;
    }();
    (void)quiet;
    const auto font = eng::FontAtlas::fromBytes(std::vector<unsigned char>(data, data + size), "fuzzed.ttf");
    if (!font) return 0;
    const char32_t shown[] = {U' ', U'A', U'g', U'W', U'0', U'关', U'三', U'视', U'下', U'一', U'\U0001F600', 0xFFFF};
    for (char32_t c : shown) {
        font->glyph(c, 40);
        font->glyph(c, 150);
        font->advance(c, 30);
    }
    font->metrics()->advance(U'关', 30);
    font->baselineFromBottom(30, 36);
    return 0;
}
