// A shipped level through the real build list: the HUD on the level, its view buttons turning
// the camera, the win raising the progress and the win dialog leading on.
#include "content/scenes.h"
#include "engine/ads/stand_in_ads.h"
#include "game/flow/flow_world.h"
#include "game/player/player_controller.h"
#include "game/ui/answer_panel.h"
#include "game/ui/infor_panel.h"
#include "game/ui/tutorial.h"
#include "game/world/camera_controller.h"
#include "game/world/level_manager.h"
#include "test_content.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using flowtest::kBom;
using sanshi::CameraController;
using sanshi::CameraLook;
using sanshi::GameManager;
using sanshi::MessageManager;

struct LevelFlow : ::testing::Test {
    // Declared before the world, which is built from it, so it is also destroyed after the world.
    DataDir data;
    FlowWorld f{data};
    int levels = 0;

    void SetUp() override {
        sanshi::LevelManager::ResetStatics();
        CameraController::cameralook = CameraLook::Orig;
        flowtest::StartGame(f, sanshi::buildList(testcontent::options()));
        levels = static_cast<int>(f.world.sceneCount()) - 3;
        ASSERT_GE(levels, 1);
        GameManager::LoadLevel(1);
        f.settle();
        ASSERT_EQ(f.world.activeSceneIndex(), 2);
    }
    void TearDown() override { sanshi::LevelManager::ResetStatics(); }
    std::vector<sanshi::InforPanel*> dialogs() { return f.world.findObjectsOfType<sanshi::InforPanel>(); }
    // Level 3 won by mouse or touch, its win dialog up: the screen point of its 下一关 (none
    // when no single dialog came).
    eng::Vec2 WinLevelThreeForItsNextLevelButton(bool touch) {
        GameManager::instance->PC = !touch;
        GameManager::Energy = 5;
        GameManager::LoadLevel(3);
        f.settle();
        MessageManager::Run(sanshi::MsgKey::Win);
        f.seconds(1.6f);
        f.settle();
        if (dialogs().size() != 1) return {};
        eng::Canvas::layoutAll(f.world);
        return eng::rectTransformOf(dialogs()[0]->button1->gameObject()).screenRect().center();
    }
};

TEST_F(LevelFlow, TheLevelHasItsHudLabelAndCostOnePoint) {
    EXPECT_EQ(f.find("LevelLabel")->getComponent<eng::Text>()->text, "-第1关-");
    EXPECT_EQ(GameManager::Energy, 4);
    EXPECT_NE(sanshi::LevelManager::instance.get(), nullptr);
    // In the Orig look only AxisGroup can be found. OrigGroup belongs to the turned views, so the
    // lookup must give null.
    EXPECT_NE(f.find("AxisGroup"), nullptr);
    EXPECT_EQ(f.find("OrigGroup"), nullptr);
}

TEST_F(LevelFlow, TheViewButtonsTurnTheCameraAndBack) {
    f.tap(*f.find("Top"));
    // The turn takes time, so the clock has to run on before the new look and its buttons are
    // checked.
    f.seconds(1.2f);
    EXPECT_EQ(CameraController::cameralook, CameraLook::Top);
    ASSERT_NE(f.find("Orig"), nullptr);
    f.tap(*f.find("Orig"));
    f.seconds(1.2f);
    EXPECT_EQ(CameraController::cameralook, CameraLook::Orig);
    EXPECT_NE(f.find("AxisGroup"), nullptr);
}

TEST_F(LevelFlow, WinningRaisesTheProgressAndTheDialogLeadsOn) {
    // The win message is sent directly instead of playing the level. Progress is raised and saved
    // during this call, so both are checked before any time passes.
    MessageManager::Run(sanshi::MsgKey::Win);
    EXPECT_EQ(GameManager::LevelMax, 2);
    EXPECT_EQ(data.read("data.da"), std::string(kBom) + "2");
    // The dialog appears only after a delay, so time has to pass before it is looked for.
    f.seconds(1.6f);
    f.settle();
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->msgText->text, "胜利");
    f.tap(dialogs()[0]->button1->gameObject());  // 下一关
    f.settle();
    EXPECT_EQ(f.world.activeSceneIndex(), 3) << "level 2's scene, or the end screen after the last level";
    // With a single level, index 3 is already the end screen, which its button confirms.
    if (levels == 1) {
        EXPECT_NE(f.find("EndButton"), nullptr);
    }
}

TEST_F(LevelFlow, TheFirstLevelTeachesInTwoSteps) {
    auto* tutorial = f.world.findObjectOfType<sanshi::Tutorial>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->step1->activeSelf());
    // The tutorial listens for this message, so the step changes at once without a frame in
    // between.
    MessageManager::Run(sanshi::MsgKey::OpenGate);
    EXPECT_FALSE(tutorial->step1->activeSelf());
    EXPECT_TRUE(tutorial->step2->activeSelf());
}

// Level 9 teaches where 还原 lands: its one line must still be there when 还原 can be pressed,
// after a turn to an axis view, and after the gate has opened.
TEST_F(LevelFlow, ALevelsOneTeachingLineShowsInTheAxisViewsAndAfterTheGateOpens) {
    if (levels < 9) GTEST_SKIP() << "the content holds fewer than nine levels";
    GameManager::Energy = 5;
    GameManager::LoadLevel(9);
    f.settle();
    auto* tutorial = f.world.findObjectOfType<sanshi::Tutorial>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->step2.get(), nullptr) << "level 9 has a single instruction line";
    eng::GameObject* line = tutorial->step1.get();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getComponent<eng::Text>()->text, "按“还原”，落在图上所站之处的方块上");
    f.tap(*f.find("Right"));
    f.seconds(1.2f);
    ASSERT_EQ(CameraController::cameralook, CameraLook::Right);
    EXPECT_TRUE(line->activeInHierarchy()) << "read while 还原 is on the screen";
    f.tap(*f.find("Orig"));
    f.seconds(1.2f);
    MessageManager::Run(sanshi::MsgKey::OpenGate);
    EXPECT_TRUE(line->activeInHierarchy());
}

// The shipped advertising stand-in instead of the scripted fake: a short video, watched or
// skipped through its own panel.
TEST_F(LevelFlow, AHintThroughTheShippedVideoStandInOpensTheAnswerPanelOnlyWhenWatched) {
    eng::AdsSettings settings;
    settings.gameId = "1234567";
    // One second, so that the 1.5 seconds waited at the end outlast the video.
    settings.videoSeconds = 1;
    auto& ads = f.world.system<eng::Ads>();
    ads.configure(settings);
    ads.setService(std::make_unique<eng::StandInAds>(f.world, settings));
    GameManager::LoadLevel(1);  // again, so that the HUD's service is the stand-in
    f.settle();
    // An ASSERT inside the lambda leaves only the lambda, not the test. Both rounds use the same
    // path: tap the hint, accept the dialog, and wait for the video to come up.
    auto ask = [&] {
        f.tap(*f.find("Hint"));
        f.settle();
        ASSERT_EQ(dialogs().size(), 1u);
        f.tap(dialogs()[0]->button1->gameObject());  // 好的
        f.frames(2);
        ASSERT_NE(f.find("AdsVideo"), nullptr) << "the stand-in video is up";
    };
    // The skipped round comes first, because a panel left open by a watched video would hide a
    // wrong reward.
    ask();
    f.tap(*f.find("Skip"));
    f.settle();
    EXPECT_EQ(f.find("AdsVideo"), nullptr);
    EXPECT_EQ(f.world.findObjectOfType<sanshi::AnswerPanel>(), nullptr) << "skipped: no hint";
    ask();
    f.seconds(1.5f);
    EXPECT_EQ(f.find("AdsVideo"), nullptr);
    EXPECT_NE(f.world.findObjectOfType<sanshi::AnswerPanel>(), nullptr) << "watched: the hint opens";
}

}  // namespace

namespace {

// The win dialog's 下一关 of level 3 lies over a block of level 4. The click is the button's: the
// next level appears with nothing picked under the pointer that clicked, by mouse (which rests
// there) and by touch; the pointer is the world's again once it moves or presses anew.
TEST_F(LevelFlow, TheWinDialogsNextLevelClickPicksNothingInTheNextLevel) {
    ASSERT_GE(levels, 4);
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "by touch" : "by mouse");
        const eng::Vec2 spot = WinLevelThreeForItsNextLevelButton(touch);
        ASSERT_EQ(dialogs().size(), 1u);
        f.input().tap(spot, touch);
        bool picked = false;
        for (int i = 0; i < 60; ++i) {
            f.frames(1);
            picked = picked || sanshi::LevelManager::ChooseBlock;
        }
        ASSERT_EQ(f.world.activeSceneIndex(), 5) << "level 4";
        EXPECT_FALSE(picked) << "a block under 下一关 lit up in the next level";
        // A block does lie there: a new press (or, with a mouse, a move) picks it.
        if (touch)
            f.input().press(spot, true);
        else
            f.input().movePointer(spot + eng::Vec2{1, 0});
        f.frames(1);
        EXPECT_NE(sanshi::LevelManager::ChooseBlock.get(), nullptr);
        f.input().release(spot, touch);
        f.frames(2);
    }
}

// A second press, on the dialog still closing while the fade plays, is held into the next level:
// it stays the dialog's until its release, which walks nowhere.
TEST_F(LevelFlow, APressOnTheClosingWinDialogHeldIntoTheNextLevelPicksNothingAndItsReleaseWalksNowhere) {
    ASSERT_GE(levels, 4);
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "by touch" : "by mouse");
        const eng::Vec2 spot = WinLevelThreeForItsNextLevelButton(touch);
        ASSERT_EQ(dialogs().size(), 1u);
        f.input().tap(spot, touch);
        f.frames(3);
        ASSERT_EQ(dialogs().size(), 1u) << "still closing";
        f.input().press(spot, touch);
        bool picked = false;
        for (int i = 0; i < 60; ++i) {
            f.frames(1);
            picked = picked || sanshi::LevelManager::ChooseBlock;
        }
        ASSERT_EQ(f.world.activeSceneIndex(), 5) << "level 4";
        EXPECT_FALSE(picked) << "held from the dialog";
        f.input().release(spot, touch);
        f.frames(3);
        EXPECT_EQ(sanshi::LevelManager::ChooseBlock.get(), nullptr);
        auto* player = f.world.findObjectOfType<sanshi::PlayerController>();
        ASSERT_NE(player, nullptr);
        EXPECT_FALSE(player->IsWalking());
    }
}

}  // namespace
