// Menus and buttons: the level grid from the progress, the press effect, the start, quit and end
// buttons, the consent panel and the growing grid container.
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "game/flow/flow_world.h"
#include "game/ui/infor_panel.h"
#include "game/ui/level_btn.h"
#include "game/ui/menu_buttons.h"
#include "game/ui/my_button.h"
#include "game/ui/policy_panel.h"
#include "game/ui/variable_panel.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using flowtest::kBom;
using flowtest::StartGame;
using sanshi::GameManager;

// BuildStartScreen takes a second argument; this wrapper gives it the one-argument form that a
// scene list holds.
void StartScreen(eng::World& w) {
    sanshi::screens::BuildStartScreen(w, 0);
}

// Scene 0 (manager), the real level select with 5 levels, then 5 marker scenes.
std::vector<eng::SceneBuilder> SelectScenes() {
    // 7 scenes = manager + level select + 5 levels, so level n sits at index n + 1. Changing the
    // level count means changing both the 7 and the 5.
    auto list = flowtest::MarkerScenes(7);
    list[1] = [](eng::World& w) { sanshi::screens::BuildLevelSelect(w, 5); };
    return list;
}

// The world is held by pointer because it can be built only after open() has written the progress
// file. The folder is declared first and so outlives the world.
struct LevelSelect : ::testing::Test {
    DataDir data;
    std::unique_ptr<FlowWorld> f;
    // levelMax is the highest open level: 3 opens levels 1 to 3 and leaves 4 and 5 locked. Level 0
    // stands for level select, and the sounds made on the way there are dropped so that tests
    // count from none.
    void open(int levelMax) {
        data.write("data.da", std::string(kBom) + std::to_string(levelMax));
        f = std::make_unique<FlowWorld>(data);
        StartGame(*f, SelectScenes());
        GameManager::LoadLevel(0);
        f->settle();
        f->world.system<eng::AudioSystem>().clearPlays();
    }
    eng::GameObject& button(int level) { return *f->world.find("Level_" + std::to_string(level)); }
};

TEST_F(LevelSelect, OpenLevelsShowTheirNumberAndLockedOnesTheLock) {
    open(3);
    for (int level = 1; level <= 5; ++level) {
        eng::GameObject& b = button(level);
        // From here to the end of the loop body this local hides the fixture's open().
        const bool open = level <= 3;
        auto* lb = b.getComponent<sanshi::LevelBtn>();
        EXPECT_EQ(lb->Level(), level);
        EXPECT_EQ(lb->levelText->gameObject().activeSelf(), open) << level;
        // Checked for locked levels too: their number is filled in although its object is switched
        // off.
        EXPECT_EQ(lb->levelText->text, std::to_string(level));
        EXPECT_EQ(lb->lockImgObj->activeSelf(), !open) << level;
        // Click and press effect live in separate components, so a lock has to disable both; with
        // MyButton left on, a locked button could still grow and sound.
        EXPECT_EQ(b.getComponent<eng::Button>()->enabled(), open) << level;
        EXPECT_EQ(b.getComponent<sanshi::MyButton>()->enabled(), open) << level;
    }
}

TEST_F(LevelSelect, ALockedButtonIgnoresTheTapAndGivesNoPressEffect) {
    open(3);
    const eng::Vec3 scale = button(4).transform().localScale();
    f->input().press(eng::rectTransformOf(button(4)).screenRect().center());
    f->frames(1);
    // Compared while the pointer is still down, because a press effect would be undone by the
    // release and a later check would miss it.
    EXPECT_EQ(button(4).transform().localScale(), scale);
    EXPECT_TRUE(f->plays().empty());
    f->input().release(eng::rectTransformOf(button(4)).screenRect().center());
    f->settle();
    EXPECT_EQ(f->world.activeSceneIndex(), 1);
}

TEST_F(LevelSelect, AnOpenButtonClicksGrowsAndShrinksBackAndStartsItsLevel) {
    open(3);
    eng::GameObject& b = button(2);
    const eng::Vec3 scale = b.transform().localScale();
    const eng::Vec2 at = eng::rectTransformOf(b).screenRect().center();
    f->input().press(at);
    f->frames(1);
    // The growth is relative to the button's own scale, not to 1, so it holds for a button
    // authored at another size.
    EXPECT_NEAR(b.transform().localScale().x, scale.x * 1.1f, 1e-5f);
    ASSERT_EQ(f->plays().size(), 1u);
    EXPECT_EQ(f->plays().back().clip, "Button2");
    EXPECT_FLOAT_EQ(f->plays().back().position, 0.025f);
    f->input().release(at);
    f->frames(1);
    EXPECT_NEAR(b.transform().localScale().x, scale.x, 1e-5f);
    EXPECT_NEAR(b.transform().localScale().y, scale.y, 1e-5f);
    EXPECT_EQ(f->plays().size(), 1u) << "nothing sounds on the release";
    // CurLevel changes within the frame of the release, while the scene is checked after settling.
    // Level 2 is scene 2 + 1 = 3.
    EXPECT_EQ(GameManager::CurLevel, 2);
    f->settle();
    EXPECT_EQ(f->world.activeSceneIndex(), 3);
}

TEST(LevelBtnName, EveryDigitOfTheNameTogetherIsTheLevel) {
    DataDir data;
    FlowWorld f(data);
    StartGame(f, {[](eng::World& w) {
                  sanshi::screens::Manager(w, false, true);
                  eng::GameObject* canvas = sanshi::screens::MainCanvas(w);
                  // The digits 1 and 2 are read in order across the characters between them and
                  // give 12, neither 1 nor 2. Any other digit put into a button's name would
                  // change its level.
                  eng::Button* b = sanshi::screens::MakeButton(*canvas, "Btn1-x2", "", {0.5f, 0.5f}, {0, 0}, {100, 100},
                                                               {1, 1, 1, 1});
                  b->gameObject().addComponent<sanshi::MyButton>();
                  auto* lb = b->gameObject().addComponent<sanshi::LevelBtn>();
                  // BuildLevelSelect is not used here, so the label and the lock that a LevelBtn
                  // refers to are made and assigned by hand.
                  lb->levelText = sanshi::screens::Label(b->gameObject(), "Text", "", 20);
                  lb->lockImgObj = w.createObject("Lock", &b->transform());
              }});
    f.frames(1);
    EXPECT_EQ(f.world.findObjectOfType<sanshi::LevelBtn>()->Level(), 12);
}

TEST(StartScreen, TheStartButtonGoesToLevelSelectOnThePressAlone) {
    DataDir data;
    // An existing pl.b means the policy was agreed to, so its panel does not stand in the way of
    // the start button.
    data.write("pl.b", "");
    FlowWorld f(data);
    // Level select is scene 1, so a bare scene in second place is enough to show where the button
    // leads.
    std::vector<eng::SceneBuilder> list{StartScreen, [](eng::World& w) { w.createObject("Select"); }};
    StartGame(f, list);
    f.input().press(eng::rectTransformOf(*f.find("StartButton")).screenRect().center());
    f.frames(1);
    EXPECT_EQ(GameManager::CurLevel, 0);
    f.settle();
    EXPECT_EQ(f.world.activeSceneIndex(), 1) << "loaded without any release";
}

TEST(QuitButton, AsksTheScenesUiManagerForTheQuitDialog) {
    DataDir data;
    data.write("pl.b", "");
    FlowWorld f(data);
    StartGame(f, {StartScreen});
    f.settle();
    f.tap(*f.find("QuitButton"));
    f.settle();
    auto dialogs = f.world.findObjectsOfType<sanshi::InforPanel>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->msgText->text, "退出游戏？");
}

TEST(QuitButton, WithoutAUiManagerTheBusReportsTheUnboundKey) {
    DataDir data;
    // Created before the world, so that it is already capturing when the tap makes the bus log its
    // error.
    eng::log::Capture log;
    FlowWorld f(data);
    // The scene has a canvas and a button but no manager, so nothing binds the Quit key. The tap
    // must end in a logged error, not in a crash or a quit.
    StartGame(f, {[](eng::World& w) {
                  eng::GameObject* canvas = sanshi::screens::MainCanvas(w);
                  sanshi::screens::MakeButton(*canvas, "Quit", "退出", {0.5f, 0.5f}, {0, 0}, {200, 100}, {1, 1, 1, 1})
                      ->gameObject()
                      .addComponent<sanshi::QuitButton>();
              }});
    f.tap(*f.find("Quit"));
    EXPECT_TRUE(log.contains("Quit", eng::log::Level::Error));
    EXPECT_FALSE(f.world.app().quitRequested());
}

TEST(EndButton, GoesBackToLevelSelect) {
    DataDir data;
    FlowWorld f(data);
    // Manager and level select alone, with no level: the end screen is pushed to index 2, the
    // place where level 1 would be.
    auto list = flowtest::MarkerScenes(2);
    list.push_back(sanshi::screens::BuildEndScreen);
    StartGame(f, list);
    GameManager::LoadLevel(1);  // one past the last level: the end screen
    f.settle();
    ASSERT_EQ(f.world.activeSceneIndex(), 2);
    f.tap(*f.find("EndButton"));
    f.settle();
    EXPECT_EQ(f.world.activeSceneIndex(), 1);
}

// The inner block ends the first world before the second opens on the same folder, which stands
// for closing and restarting the game. The second can know of the consent only from pl.b.
TEST(PolicyPanel, ShowsUntilAgreedOnceAndAgreementIsAnEmptyMarkerFile) {
    DataDir data;
    {
        FlowWorld f(data);
        StartGame(f, {StartScreen});
        ASSERT_NE(f.find("PolicyPanel"), nullptr) << "first start shows the policy";
        f.tap(*f.find("Agree"));
        EXPECT_EQ(f.find("PolicyPanel"), nullptr);
        EXPECT_EQ(data.read("pl.b"), std::string());
    }
    FlowWorld again(data);
    StartGame(again, {StartScreen});
    EXPECT_EQ(again.find("PolicyPanel"), nullptr) << "hidden from the start once agreed";
}

// The platform is asked to keep the saves only once the player has agreed: at the tap, and at
// every later start (a browser remembers its answer); never before, never after a refusal.
TEST(PolicyPanel, ThePlatformIsAskedToKeepTheSavesOnceThePlayerAgreed) {
    DataDir data;
    int asked = 0;
    eng::files::keepAsker() = [&asked] { ++asked; };
    // The hook is global and its lambda holds a reference to the local counter. The destructor
    // clears it on every way out of the test, an early return included; otherwise a later test's
    // consent would write to a dead variable.
    struct Unhook {
        ~Unhook() { eng::files::keepAsker() = nullptr; }
    } unhook;
    {
        FlowWorld f(data);
        StartGame(f, {StartScreen});
        f.settle();
        EXPECT_EQ(asked, 0) << "not before the consent";
        f.tap(*f.find("Agree"));
        EXPECT_EQ(asked, 1);
    }
    {
        FlowWorld again(data);
        StartGame(again, {StartScreen});
        // One call from the tap plus one from this start makes 2; it is counted right after
        // StartGame, with no tap in this world.
        EXPECT_EQ(asked, 2) << "asked again at a start with the consent kept";
    }
    // A fresh folder without pl.b, since in the first one the consent is already kept and the
    // panel would not show.
    DataDir declined;
    FlowWorld f(declined);
    StartGame(f, {StartScreen});
    f.tap(*f.find("DontAgree"));
    EXPECT_EQ(asked, 2) << "a refusal asks nothing";
}

// The first 不同意 says what a second one does; the second quits.
TEST(PolicyPanel, DecliningFirstSaysItQuitsThenQuitsAndTheQuestionComesBackNextTime) {
    DataDir data;
    {
        FlowWorld f(data);
        StartGame(f, {StartScreen});
        // The pointer is read again after the first refusal, which works because that tap leaves
        // the panel standing.
        auto* notice = f.find("Notice")->getComponent<eng::Text>();
        EXPECT_EQ(notice->text, "") << "nothing said before a refusal";
        f.tap(*f.find("DontAgree"));
        EXPECT_FALSE(f.world.app().quitRequested()) << "not at once";
        EXPECT_EQ(notice->text, "再点一次“不同意”将退出游戏");
        EXPECT_NE(f.find("PolicyPanel"), nullptr);
        f.tap(*f.find("DontAgree"));
        EXPECT_TRUE(f.world.app().quitRequested());
        // A refusal leaves no trace on disk, and so the next world on this folder shows the panel
        // again.
        EXPECT_FALSE(data.exists("pl.b"));
    }
    FlowWorld again(data);
    StartGame(again, {StartScreen});
    EXPECT_NE(again.find("PolicyPanel"), nullptr);
}

// A grid container authored width x height with cells of 100 and no spacing or padding.
float GridHeight(float width, float height, int children) {
    DataDir data;
    FlowWorld f(data);
    eng::RectTransform* rt = nullptr;
    StartGame(f, {[&](eng::World& w) {
                  eng::GameObject* canvas = sanshi::screens::MainCanvas(w);
                  rt = sanshi::screens::Rect(*canvas, "Grid", {0.5f, 0.5f}, {0, 0}, {width, height});
                  auto* grid = rt->gameObject().addComponent<eng::GridLayoutGroup>();
                  grid->cellSize = {100, 100};
                  rt->gameObject().addComponent<sanshi::VariablePanel>();
                  for (int i = 0; i < children; ++i) w.createObject("Cell", &rt->transform());
              }});
    // The panel gets a frame to count its children and resize before the size is read.
    f.frames(1);
    EXPECT_FLOAT_EQ(rt->size().x, width) << "the width never changes";
    return rt->size().y;
}

TEST(VariablePanel, GrowsToOneRowMoreThanTheFullRowsButNeverBelowItsAuthoredHeight) {
    // Columns are the whole cells that fit the width: 500 / 100 = 5. Rows are children / columns
    // in whole numbers plus one, so 4 children give 0 + 1 = 1 row. The result is the larger of
    // rows x 100 and the authored height: 12 children need 300, but 450 stays. At width 50 no
    // column fits, and one row is expected; rounding up to one column would give 3 / 1 + 1 = 4
    // rows, 400 instead of 100.
    struct Case {
        float width, height;
        int children;
        float expected;
    } cases[] = {
        {500, 100, 12, 300},  // 12 / 5 + 1 = 3 rows
        {500, 100, 10, 300},  // a full last row is followed by one empty row
        {500, 100, 4, 100},   // one row
        {500, 450, 12, 450},  // authored higher
        {50, 100, 3, 100},    // narrower than a cell: one row
        {500, 100, 0, 100},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(GridHeight(c.width, c.height, c.children), c.expected)
            << c.width << " wide, " << c.children << " children";
}

}  // namespace

namespace {

// Level select with thirty levels, as shipped: the quit dialog's buttons answer over the
// scrolling grid.
TEST(LevelSelectQuitDialog, OverAScrollingGridItsButtonsAnswer) {
    DataDir data;
    data.write("data.da", std::string(kBom) + "1");
    FlowWorld f(data);
    // 32 scenes = manager + level select + 30 levels, matching the 30 passed to BuildLevelSelect.
    auto list = flowtest::MarkerScenes(32);
    list[1] = [](eng::World& w) { sanshi::screens::BuildLevelSelect(w, 30); };
    StartGame(f, list);
    GameManager::LoadLevel(0);
    f.settle();
    f.world.system<eng::Input>().pressEscape();
    f.settle();
    // Escape again while the dialog is up: it must still be one dialog, not two and not none.
    f.world.system<eng::Input>().pressEscape();
    f.settle();
    EXPECT_EQ(f.world.findObjectsOfType<sanshi::InforPanel>().size(), 1u);
    auto* panel = f.world.findObjectOfType<sanshi::InforPanel>();
    ASSERT_NE(panel, nullptr);
    // Lays the canvas out first, so that the button's rectangle is current when its centre is
    // taken as the tap point.
    eng::Canvas::layoutAll(f.world);
    const eng::Vec2 at = eng::rectTransformOf(panel->button2->gameObject()).screenRect().center();
    // Tapped by screen position rather than by object, so the grid behind the dialog could take
    // the tap if it lay in front.
    f.input().tap(at);
    f.settle();
    EXPECT_EQ(f.world.findObjectOfType<sanshi::InforPanel>(), nullptr) << "the dialog stays up";
    // Still level select: the tap did not go through to a level button beneath the dialog.
    EXPECT_EQ(f.world.activeSceneIndex(), 1);
}

}  // namespace
