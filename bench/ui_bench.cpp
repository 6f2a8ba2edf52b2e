// The UI's per-frame work on a level-select screen: 60 level buttons (image, number label, lock
// picture) in a scrolling grid, as the input phase sees it every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace {

// Builds one level-select screen and times four parts of its work separately: hit testing, layout,
// frames with a tap, and building the draw list. Each benchmark makes its own screen, so input or
// scrolling in one cannot affect another.
struct LevelSelect {
    eng::World world;
    eng::EventSystem* events = nullptr;

    LevelSelect() {
        world.app().setScreenSize(1080, 2340);
        auto* canvas = world.createObject("Canvas")->addComponent<eng::Canvas>();
        eng::GameObject* view = world.createObject("View", &canvas->transform());
        auto& vrt = eng::rectTransformOf(*view);
        vrt.setAnchors({0, 0}, {1, 1});
        // The stretched anchors make this an inset from the parent's size, 80 narrower and 400
        // lower.
        vrt.setSizeDelta({-80, -400});
        view->addComponent<eng::Image>();
        view->addComponent<eng::RectMask>();
        auto* scroll = view->addComponent<eng::ScrollRect>();
        eng::GameObject* content = world.createObject("Content", &view->transform());
        auto& crt = eng::rectTransformOf(*content);
        crt.setAnchors({0, 1}, {1, 1});
        crt.setPivot({0.5f, 1});
        crt.setSizeDelta({0, 3000});
        scroll->content = &crt;
        auto* grid = content->addComponent<eng::GridLayoutGroup>();
        grid->cellSize = {180, 180};
        grid->spacing = {20, 20};
        for (int i = 1; i <= 60; ++i) {
            eng::GameObject* b = world.createObject("Level" + std::to_string(i), &content->transform());
            b->addComponent<eng::Image>();
            b->addComponent<eng::Button>();
            eng::GameObject* label = world.createObject("Text", &b->transform());
            label->addComponent<eng::Text>()->text = std::to_string(i);
            eng::GameObject* lock = world.createObject("Lock", &b->transform());
            lock->addComponent<eng::Image>();
            // The first ten levels have their lock hidden, so the screen mixes active and inactive
            // objects.
            lock->setActive(i > 10);
        }
        events = &world.system<eng::EventSystem>();
        // One step before any timing keeps the first frame's setup out of the measured loops.
        world.step(1.0f / 60);
    }
};

void BM_RaycastLevelSelect(benchmark::State& state) {
    LevelSelect s;
    float x = 100;
    for (auto _ : state) {
        // Moves the pointer so that successive casts meet different columns and gaps: 137, 174 and
        // so on up to 1025, then back to 100, all within the 1080 width.
        x = x > 1000 ? 100 : x + 37;
        benchmark::DoNotOptimize(s.events->raycastAll({x, 1500}));
    }
}
BENCHMARK(BM_RaycastLevelSelect);

void BM_LayoutLevelSelect(benchmark::State& state) {
    LevelSelect s;
    // Nothing changes between passes, so this is the cost of laying out an unchanged screen.
    for (auto _ : state) eng::Canvas::layoutAll(s.world);
}
BENCHMARK(BM_LayoutLevelSelect);

void BM_FrameWithTapLevelSelect(benchmark::State& state) {
    LevelSelect s;
    auto& input = s.world.system<eng::Input>();
    for (auto _ : state) {
        // Each iteration covers one tap and two frames, so the reported time is not that of a
        // single frame.
        input.tap({540, 1800});
        s.world.step(1.0f / 60);
        s.world.step(1.0f / 60);
    }
}
BENCHMARK(BM_FrameWithTapLevelSelect);

void BM_DrawListLevelSelect(benchmark::State& state) {
    LevelSelect s;
    for (auto _ : state) benchmark::DoNotOptimize(eng::buildUiDrawList(s.world));
}
BENCHMARK(BM_DrawListLevelSelect);

}  // namespace
