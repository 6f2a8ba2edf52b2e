// The shipped screens through the real build list: the start screen, level select and the end
// screen one past the last level.
#include "content/scenes.h"
#include "engine/ui/canvas.h"
#include "game/core/time_action.h"
#include "game/flow/flow_world.h"
#include "game/game/energy_panel.h"
#include "game/tween/color_animations.h"
#include "game/ui/infor_panel.h"
#include "game/ui/level_btn.h"
#include "game/ui/menu_buttons.h"
#include "game/ui/policy_panel.h"
#include "game/ui/variable_panel.h"
#include "test_content.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using sanshi::GameManager;

// Starts the game from its real build list before each test, then moves through the screens by
// taps or by LoadLevel and checks what each one holds. Scene 0 is the start screen, 1 level
// select, level n is scene n + 1, and the end screen follows the last level. Scene changes need
// f.settle() before the new screen is inspected. The data folder is declared before the world
// because the world is constructed from it.
struct Screens : ::testing::Test {
    DataDir data;
    FlowWorld f{data};
    int levels = 0;

    void SetUp() override {
        flowtest::StartGame(f, sanshi::buildList(testcontent::options()));
        // Takes off the three fixed screens: 13 scenes mean 10 levels. The cast comes before the
        // subtraction, so a list of 2 scenes gives -1 and fails below instead of wrapping round.
        levels = static_cast<int>(f.world.sceneCount()) - 3;
        ASSERT_GE(levels, 0) << "start, level select and the end screen at least";
    }
    // Expects exactly one T in the scene. A wrong count is recorded as a failure, yet the first
    // match is still returned, or null when there is none, so callers check the result before
    // using it.
    template <class T>
    T* one() {
        auto all = f.world.findObjectsOfType<T>(true);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : all[0];
    }
    // Its ASSERTs leave only this helper; the calling test carries on with its remaining checks.
    void expectFadePanel() {
        eng::GameObject* fade = f.world.findWithTag("FadePanel");
        ASSERT_NE(fade, nullptr);
        auto* anim = fade->getComponent<sanshi::ImageAnimation>();
        ASSERT_NE(anim, nullptr);
        ASSERT_GE(anim->anims.size(), 1u);
        EXPECT_EQ(anim->anims[0].gradient.evaluate(1).a, 1) << "record 0 ends covering the screen";
        // The image covers the whole screen, so as a raycast target it would take the taps meant
        // for the buttons.
        EXPECT_FALSE(fade->getComponent<eng::Image>()->raycastTarget);
    }
};

TEST_F(Screens, TheStartScreenHoldsTheManagerButtonsPolicyFadeAndDelayHost) {
    GameManager* gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->UseEnergy);
    EXPECT_TRUE(gm->PC) << "mouse play unless started by touch";
    EXPECT_NE(one<sanshi::StartButton>(), nullptr);
    EXPECT_NE(one<sanshi::QuitButton>(), nullptr);
    EXPECT_NE(one<sanshi::PolicyPanel>(), nullptr);
    EXPECT_NE(one<sanshi::UImanager>(), nullptr);
    EXPECT_NE(one<sanshi::TimeAction>(), nullptr);
    EXPECT_NE(f.world.findWithTag("MainUI"), nullptr);
    expectFadePanel();
    EXPECT_NE(f.find("Policy")->getComponent<eng::Text>()->text.find("隐私政策"), std::string::npos);
}

TEST_F(Screens, AgreeingAndPressingStartOpensLevelSelectWithItsGridAndEnergy) {
    f.tap(*f.find("Agree"));
    // Presses at the button's centre in screen coordinates, so the layout has to put the button
    // where it is drawn.
    f.input().press(eng::rectTransformOf(*f.find("StartButton")).screenRect().center());
    f.settle();
    ASSERT_EQ(f.world.activeSceneIndex(), 1);
    f.frames(1);
    EXPECT_NE(one<sanshi::VariablePanel>(), nullptr);
    // One button for each level, counted against the build list and not against a fixed number.
    EXPECT_EQ(f.world.findObjectsOfType<sanshi::LevelBtn>(true).size(), static_cast<size_t>(levels));
    auto* energy = one<sanshi::EnergyPanel>();
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(energy->energyText->text, "5/5");
    EXPECT_NE(one<sanshi::QuitButton>(), nullptr);
    expectFadePanel();
}

// Level select on a phone held either way and a desktop window: everything fixed lies on screen,
// the grid's view sits between the title and the quit button without overlapping either, and the
// first row of levels shows inside it; on the portrait screen the layout is made for the view is
// 1300 tall.
TEST_F(Screens, LevelSelectFitsThePortraitAndTheLandscapeScreens) {
    f.tap(*f.find("Agree"));
    f.input().press(eng::rectTransformOf(*f.find("StartButton")).screenRect().center());
    f.settle();
    ASSERT_EQ(f.world.activeSceneIndex(), 1);
    struct Size {
        int w, h;
    };
    for (Size size : {Size{1080, 1920}, Size{2532, 1170}, Size{1920, 1080}, Size{1170, 2532}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        // The new size reaches the rectangles only through a layout, so frames run and layoutAll
        // is called before any position is read.
        f.world.app().setScreenSize(size.w, size.h);
        f.frames(2);
        eng::Canvas::layoutAll(f.world);
        const eng::Rect screen{{0, 0}, {static_cast<float>(size.w), static_cast<float>(size.h)}};
        // Allows half a pixel of rounding on each side: on a 1080 wide screen a right edge at
        // 1080.4 passes and one at 1080.6 fails.
        auto inside = [](const eng::Rect& outer, const eng::Rect& r) {
            return r.min.x >= outer.min.x - 0.5f && r.min.y >= outer.min.y - 0.5f &&
                   r.min.x + r.size.x <= outer.min.x + outer.size.x + 0.5f &&
                   r.min.y + r.size.y <= outer.min.y + outer.size.y + 0.5f;
        };
        auto rectOf = [&](const char* name) { return eng::rectTransformOf(*f.find(name)).screenRect(); };
        const eng::Rect view = rectOf("ScrollView"), title = rectOf("Title"), quit = rectOf("QuitButton");
        for (const char* fixed : {"Title", "QuitButton", "EnergyPanel", "ScrollView"})
            EXPECT_TRUE(inside(screen, rectOf(fixed))) << fixed;
        // Level buttons are left out because they belong to the scrolling grid, where later rows
        // may lie outside the view.
        for (eng::Button* b : f.world.findObjectsOfType<eng::Button>())
            if (b->gameObject().name().rfind("Level_", 0) != 0) {
                EXPECT_TRUE(inside(screen, eng::rectTransformOf(b->gameObject()).screenRect())) << b->gameObject().name();
            }
        // Screen y grows upward: the view's top edge must stay below the title's bottom edge, and
        // its bottom edge above the quit button's top.
        EXPECT_LE(view.min.y + view.size.y, title.min.y + 0.5f) << "the grid reaches into the title";
        EXPECT_GE(view.min.y, quit.min.y + quit.size.y - 0.5f) << "the grid reaches into the quit button";
        const eng::Rect first = rectOf("Level_1");
        EXPECT_TRUE(inside(view, first)) << "the first level's button shows inside the grid's view";
        // size() is in canvas units, not pixels, and the 1300 holds only for the 1080x1920 layout.
        if (size.w == 1080) {
            EXPECT_NEAR(eng::rectTransformOf(*f.find("ScrollView")).size().y, 1300, 0.5f);
        }
    }
}

TEST_F(Screens, TheLevelAfterTheLastIsTheEndScreenWhichLeadsBackToLevelSelect) {
    // One past the last level: with 10 levels this asks for level 11, which is scene 12, or levels
    // + 2.
    GameManager::LoadLevel(levels + 1);
    f.settle();
    ASSERT_EQ(f.world.activeSceneIndex(), levels + 2);
    expectFadePanel();
    f.tap(*f.find("EndButton"));
    f.settle();
    EXPECT_EQ(f.world.activeSceneIndex(), 1);
}

TEST_F(Screens, TheEndScreenCostsNoEnergy) {
    // With energy switched off the test would prove nothing, so that is ruled out first.
    ASSERT_TRUE(GameManager::instance->UseEnergy);
    GameManager::Energy = 0;
    GameManager::LoadLevel(levels + 1);
    f.settle();
    EXPECT_EQ(f.world.activeSceneIndex(), levels + 2);
    // Still 0: the load neither took energy below zero nor refilled it.
    EXPECT_EQ(GameManager::Energy, 0);
    EXPECT_TRUE(f.world.findObjectsOfType<sanshi::InforPanel>().empty()) << "no energy offer";
}

}  // namespace
