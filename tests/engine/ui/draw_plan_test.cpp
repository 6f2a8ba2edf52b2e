// What the UI drawer leaves out: nothing that could change a pixel, everything that cannot.
#include <gtest/gtest.h>

#include "engine/ui/draw_list.h"
#include "ui_fixture.h"

using uitest::UiWorld;

namespace {

std::vector<std::string> planned(UiWorld& ui, bool* sceneHidden = nullptr) {
    ui.frames(1);
    const eng::UiDrawPlan plan = eng::planUiDraw(eng::buildUiDrawList(ui.world), {1080, 1920});
    if (sceneHidden) *sceneHidden = plan.sceneHidden;
    std::vector<std::string> out;
    for (const auto& item : plan.items) out.push_back(item.graphic->gameObject().name());
    return out;
}

std::shared_ptr<eng::Texture> picture(std::uint8_t alpha) {
    return std::make_shared<eng::Texture>("p", 2, 2, std::vector<std::uint8_t>(16, alpha));
}

}  // namespace

TEST(UiDrawPlan, LeavesOutWhatIsInvisibleOrOffScreenAndKeepsTheOrder) {
    UiWorld ui;
    ui.image("Button", {0, 0}, {200, 100});
    ui.image("Fade", {0, 0}, {1080, 1920})->color.a = 0;  // a fade panel at rest
    ui.image("Offscreen", {2000, 0}, {100, 100});         // slid out to the right
    ui.image("Edge", {580, 0}, {100, 100});               // half on the screen
    auto* label = ui.rect("Label", {0, -300}, {400, 80})->gameObject().addComponent<eng::Text>();
    label->text = "关";
    auto* hidden = ui.rect("HiddenLabel", {0, 300}, {400, 80})->gameObject().addComponent<eng::Text>();
    hidden->text = "关";
    hidden->color.a = 0;
    bool sceneHidden = true;
    EXPECT_EQ(planned(ui, &sceneHidden), (std::vector<std::string>{"Button", "Edge", "Label"}));
    EXPECT_FALSE(sceneHidden);
}

TEST(UiDrawPlan, APictureOutsideItsMaskIsLeftOutButTextIsKept) {
    UiWorld ui;
    eng::Image* view = ui.image("Viewport", {0, 0}, {400, 400});
    view->gameObject().addComponent<eng::RectMask>();
    ui.image("Inside", {0, 0}, {100, 100}, &view->gameObject());
    ui.image("Below", {0, -600}, {100, 100}, &view->gameObject());  // scrolled out of the mask
    // A label's glyphs may run past its rectangle, so only its alpha can leave it out.
    ui.rect("Text", {0, -600}, {100, 100}, &view->gameObject())->gameObject().addComponent<eng::Text>()->text = "A";
    EXPECT_EQ(planned(ui), (std::vector<std::string>{"Viewport", "Inside", "Text"}));
}

// Everything under the last opaque full-screen picture is hidden, the 3D scene too; a cover that
// lets anything through (alpha, a see-through or kept-aspect sprite, a turn, a mask) hides nothing.
TEST(UiDrawPlan, AnOpaqueFullScreenPictureHidesWhatLiesUnderIt) {
    struct Case {
        const char* what;
        std::function<void(eng::Image&)> make;
        bool covers;
    };
    const Case cases[] = {
        {"plain colour", [](eng::Image&) {}, true},
        {"opaque sprite", [](eng::Image& i) { i.sprite = picture(255); }, true},
        {"half alpha", [](eng::Image& i) { i.color.a = 0.5f; }, false},
        {"see-through sprite", [](eng::Image& i) { i.sprite = picture(200); }, false},
        {"kept aspect", [](eng::Image& i) { i.sprite = picture(255), i.preserveAspect = true; }, false},
        {"turned",
         [](eng::Image& i) {
             i.transform().setEulerAngles({0, 0, 10});
         },
         false},
        {"smaller than the screen",
         [](eng::Image& i) {
             i.rectTransform().setSizeDelta({1080, 1900});
         },
         false},
    };
    for (const Case& c : cases) {
        UiWorld ui;
        ui.image("Under", {0, 0}, {200, 100});
        eng::Image* cover = ui.image("Cover", {0, 0}, {1080, 1920});
        c.make(*cover);
        ui.image("Over", {0, 0}, {300, 100});
        bool sceneHidden = false;
        const auto names = planned(ui, &sceneHidden);
        EXPECT_EQ(sceneHidden, c.covers) << c.what;
        const auto expected =
            c.covers ? std::vector<std::string>{"Cover", "Over"} : std::vector<std::string>{"Under", "Cover", "Over"};
        EXPECT_EQ(names, expected) << c.what;
    }
}

TEST(Texture, KnowsWhetherItIsOpaqueAndNoticesChanges) {
    auto t = picture(255);
    EXPECT_TRUE(t->opaque());
    t->setPixel(1, 1, eng::Color{1, 1, 1, 0.5f});
    EXPECT_FALSE(t->opaque());
    t->fill(eng::Color::white());
    EXPECT_TRUE(t->opaque());
    EXPECT_FALSE(eng::Texture().opaque());
}

TEST(Texture, RemembersWhichPartsChangedUntilTheWholePictureDoes) {
    eng::Texture t("atlas", 8, 8, 1);
    EXPECT_FALSE(t.changesSince(0).has_value());  // never uploaded: all of it
    const std::uint64_t uploaded = t.version;
    t.touch({1, 2, 3, 4});
    t.setPixel(7, 7, eng::Color::white());
    EXPECT_EQ(t.getPixel(7, 7).a, 1.0f);
    EXPECT_EQ(t.getPixel(7, 7).r, 1.0f);  // coverage reads as white
    const auto both = t.changesSince(uploaded);
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(*both, (std::vector<eng::PixelRegion>{{1, 2, 3, 4}, {7, 7, 1, 1}}));
    EXPECT_EQ(*t.changesSince(uploaded + 1), (std::vector<eng::PixelRegion>{{7, 7, 1, 1}}));
    t.touch();
    EXPECT_FALSE(t.changesSince(uploaded + 2).has_value());
    // Too many small changes to remember turn into one change of the whole.
    const std::uint64_t later = t.version;
    for (int i = 0; i < 1000; ++i) t.touch({0, 0, 1, 1});
    EXPECT_FALSE(t.changesSince(later).has_value());
}
