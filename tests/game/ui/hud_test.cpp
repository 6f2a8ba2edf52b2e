// The in-level HUD: view buttons in two groups, greying during pushes, portals and after a win,
// the win and quit dialogs, restart and back.
#include "game/flow/flow_world.h"
#include "game/ui/infor_panel.h"

namespace {

using flowtest::BusRecorder;
using flowtest::DataDir;
using flowtest::FlowWorld;
using flowtest::HudScenes;
using flowtest::StartGame;
using sanshi::GameManager;
using sanshi::InforPanel;
using sanshi::MessageManager;

// Matched with == against each button's image colour, so a HUD that tints by a slightly different
// grey, or changes alpha too, fails the tests.
const eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};

struct Hud : ::testing::Test {
    // Declared before the world built on it, so the folder is still there while the world is torn
    // down.
    DataDir data;
    FlowWorld f{data};
    BusRecorder bus;

    // Enters level n with the HUD and listens where the camera would.
    void enter(int n, int levels = 3) {
        StartGame(f, HudScenes(levels));
        GameManager::LoadLevel(n);
        f.settle();
        // In a void helper ASSERT_NE leaves just the helper: if the level is missing, the test
        // body still runs on after enter().
        ASSERT_NE(f.find("Level" + std::to_string(n)), nullptr);
        for (auto key : {sanshi::MsgKey::ClickRight, sanshi::MsgKey::ClickUp, sanshi::MsgKey::ClickForward,
                         sanshi::MsgKey::ClickOrig})
            bus.listen(key);
        // Drops the sounds of starting and loading, so a test sees just what its own presses play.
        f.world.system<eng::AudioSystem>().clearPlays();
    }
    // Looked up anew at each call, since a scene load can replace the manager. It dereferences
    // without a check, so the scene must have one.
    sanshi::UImanager& ui() { return *f.world.findObjectOfType<sanshi::UImanager>(); }
    eng::GameObject* object(const char* name) { return f.world.find(name); }
    // A name that find() does not return counts as inactive. A misspelt name would therefore
    // satisfy EXPECT_FALSE; the view test guards against that by expecting each group both shown
    // and hidden.
    bool active(const char* name) { return object(name) != nullptr; }
    std::vector<InforPanel*> dialogs() { return f.world.findObjectsOfType<InforPanel>(); }
    // Restart and back are left out because they stay enabled after a win. The buttons come from
    // the manager's fields, not from a name search, so one in a hidden group is checked too.
    std::vector<eng::Button*> viewButtons() {
        sanshi::UImanager& u = ui();
        return {u.button_top.get(), u.button_right.get(), u.button_forward.get(), u.button_ori.get()};
    }
    void expectViewButtons(bool enabled, eng::Color colour) {
        auto buttons = viewButtons();
        for (eng::Button* b : buttons) {
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->enabled(), enabled) << b->gameObject().name();
            EXPECT_EQ(b->getComponent<eng::Image>()->color, colour) << b->gameObject().name();
        }
    }
    void press(const char* name) {
        eng::GameObject* o = object(name);
        ASSERT_NE(o, nullptr) << name << " is not on screen";
        f.tap(*o);
    }
};

TEST_F(Hud, TheLabelShowsTheLevelBeingEntered) {
    enter(12, 12);
    EXPECT_EQ(object("LevelLabel")->getComponent<eng::Text>()->text, "-第12关-");
}

TEST_F(Hud, AxisButtonsAskForTheirViewThenOfferOnlyOrigWhichBringsThemBack) {
    enter(1);
    struct Case {
        const char* button;
        const char* key;
    } cases[] = {{"Right", "ClickRight"}, {"Top", "ClickUp"}, {"Forward", "ClickForward"}};
    // Each round ends with Orig, which brings the axis group back; without that the next round's
    // press() would not find its button.
    for (const Case& c : cases) {
        bus.runs.clear();
        f.world.system<eng::AudioSystem>().clearPlays();
        press(c.button);
        EXPECT_EQ(bus.runs, std::vector<std::string>{c.key});
        EXPECT_FALSE(active("AxisGroup"));
        EXPECT_TRUE(active("OrigGroup"));
        ASSERT_FALSE(f.plays().empty());
        EXPECT_EQ(f.plays().back().clip, "ChangeClip");

        // The plays are not cleared here: back() must have moved on from ChangeClip to
        // ChangeClipBack, which shows that Orig made its own sound.
        bus.runs.clear();
        press("Orig");
        EXPECT_EQ(bus.runs, std::vector<std::string>{"ClickOrig"});
        EXPECT_TRUE(active("AxisGroup"));
        EXPECT_FALSE(active("OrigGroup"));
        EXPECT_EQ(f.plays().back().clip, "ChangeClipBack");
    }
}

TEST_F(Hud, PushesAndPortalsGreyTheViewButtonsWhileTheyRun) {
    enter(1);
    for (auto key : {sanshi::MsgKey::PushStone, sanshi::MsgKey::Portaling}) {
        MessageManager::Run<bool>(key, true);
        expectViewButtons(false, kGrey);
        bus.runs.clear();
        // press() asserts that the button is still found, so greying has to leave it on screen
        // rather than hide it.
        press("Right");
        EXPECT_TRUE(bus.runs.empty()) << key << ": a grey button does not react";
        MessageManager::Run<bool>(key, false);
        expectViewButtons(true, eng::Color::white());
    }
}

TEST_F(Hud, WinGreysAtOnceAndShowsTheWinDialogAfterOneAndAHalfSeconds) {
    enter(1);
    MessageManager::Run(sanshi::MsgKey::Win);
    // No frame has run since the message, so the greying must happen inside the Run call itself.
    expectViewButtons(false, kGrey);
    EXPECT_TRUE(ui().button_reback->enabled());
    EXPECT_TRUE(ui().button_back->enabled());
    // 1.4 s is just short of the delay and 1.4 + 0.15 = 1.55 s just past it, so the two checks
    // bracket 1.5 s.
    f.seconds(1.4f);
    EXPECT_TRUE(dialogs().empty());
    f.seconds(0.15f);
    ASSERT_EQ(dialogs().size(), 1u);
    InforPanel* d = dialogs()[0];
    EXPECT_EQ(d->msgText->text, "胜利");
    EXPECT_EQ(d->btn1Text->text, "下一关");
    EXPECT_EQ(d->btn2Text->text, "选关");
}

TEST_F(Hud, TheWinDialogGoesToTheNextLevelOrToLevelSelect) {
    for (int choice : {1, 2}) {
        enter(2);
        MessageManager::Run(sanshi::MsgKey::Win);
        f.seconds(1.6f);
        f.settle();
        ASSERT_EQ(dialogs().size(), 1u);
        f.tap((choice == 1 ? dialogs()[0]->button1 : dialogs()[0]->button2)->gameObject());
        f.settle();
        // Scene 0 is the manager and scene 1 level select, so level n is scene n + 1: from level 2
        // the first button leads to level 3, scene 4. The second leads to scene 1, where CurLevel
        // is 0.
        EXPECT_EQ(f.world.activeSceneIndex(), choice == 1 ? 4 : 1);
        EXPECT_EQ(GameManager::CurLevel, choice == 1 ? 3 : 0);
    }
}

TEST_F(Hud, RestartReloadsTheLevelAndBackGoesToLevelSelect) {
    enter(2);
    // Renaming marks the loaded instance. Without it, finding Level2 after the restart would also
    // succeed if nothing had been reloaded.
    object("Level2")->setName("Old");
    press("Reback");
    f.settle();
    EXPECT_NE(f.find("Level2"), nullptr);
    EXPECT_EQ(f.find("Old"), nullptr) << "a fresh copy of the level";
    press("Back");
    f.settle();
    EXPECT_EQ(f.world.activeSceneIndex(), 1);
}

// 算了 is the main-place (first, green) button; 是的 the second.
TEST_F(Hud, QuitDialogOnlyClosesOnItsMainButtonAndQuitsOnYes) {
    enter(1);
    MessageManager::Run(sanshi::MsgKey::Quit);
    f.settle();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->msgText->text, "退出游戏？");
    EXPECT_EQ(dialogs()[0]->btn1Text->text, "算了");
    EXPECT_EQ(dialogs()[0]->btn2Text->text, "是的");
    f.tap(dialogs()[0]->button1->gameObject());
    f.settle();
    EXPECT_TRUE(dialogs().empty());
    EXPECT_FALSE(f.world.app().quitRequested());

    // Asking again after the dialog was closed also shows that closing it does not block the next
    // one.
    MessageManager::Run(sanshi::MsgKey::Quit);
    f.settle();
    f.tap(dialogs()[0]->button2->gameObject());
    EXPECT_TRUE(f.world.app().quitRequested());
}

TEST_F(Hud, EscapeOrBackAsksToQuitOnceWhileNoDialogIsUp) {
    enter(1);
    f.input().pressEscape();
    f.frames(1);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->msgText->text, "退出游戏？");
    // The second press must neither stack a dialog nor close the open one: the count stays at
    // exactly one.
    f.input().pressEscape();
    f.settle();
    EXPECT_EQ(dialogs().size(), 1u) << "no second dialog over the first";
    EXPECT_FALSE(f.world.app().quitRequested());
}

TEST_F(Hud, AManagerWithoutButtonsOnlyAnswersTheBus) {
    StartGame(f, flowtest::MarkerScenes(2));
    // Checked for null here instead of going through ui(), because these scenes are not the HUD
    // ones and finding a manager is part of what is tested.
    auto* ui = f.world.findObjectOfType<sanshi::UImanager>();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(MessageManager::Contains("Quit"));
    EXPECT_TRUE(MessageManager::Contains("PushStone"));
    MessageManager::Run<bool>(sanshi::MsgKey::PushStone, true);  // nothing to grey, no failure
    MessageManager::Run(sanshi::MsgKey::Quit);
    f.settle();
    EXPECT_EQ(dialogs().size(), 1u);
}

}  // namespace
