// What the font costs the start: reading the built font and checking every read the atlas will
// make of it, then the first glyphs of a screen.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "content/content_folder.h"
#include "engine/app/app.h"
#include "engine/text/font_atlas.h"
#include "engine/text/font_check.h"

namespace {

std::string builtFont() {
    return sanshi::fontFile(sanshi::findContentFolder("", eng::executablePath()).dir);
}

void BM_LoadBuiltFont(benchmark::State& state) {
    const std::string path = builtFont();
    for (auto _ : state) benchmark::DoNotOptimize(eng::FontAtlas::load(path));
}
BENCHMARK(BM_LoadBuiltFont)->Unit(benchmark::kMicrosecond);

void BM_CheckBuiltFont(benchmark::State& state) {
    std::ifstream in(builtFont(), std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    for (auto _ : state) benchmark::DoNotOptimize(eng::checkFont(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CheckBuiltFont)->Unit(benchmark::kMicrosecond);

void BM_FirstGlyphsOfAScreen(benchmark::State& state) {
    const std::string path = builtFont();
    const char32_t shown[] = {U'三', U'视', U'开', U'始', U'关', U'卡', U'下', U'一', U'1', U'2', U'3'};
    for (auto _ : state) {
        auto font = eng::FontAtlas::load(path);
        for (char32_t c : shown) benchmark::DoNotOptimize(font->glyph(c, 48));
    }
}
BENCHMARK(BM_FirstGlyphsOfAScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
