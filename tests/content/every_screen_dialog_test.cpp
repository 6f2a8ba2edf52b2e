// Every screen and dialog the player meets outside a level's pieces, at every screen shape: the
// start screen with the consent, the quit question, level select with the energy offer, a
// level's HUD with the hint screen and the win, the stand-in video and the end screen. No text
// crosses another or a button, every button lies on screen, apart from its neighbours and at
// least a thumb's size, and while a panel is up a tap on what lies under it does nothing.
#include <cstdio>

#include "content/scenes.h"
#include "engine/ads/stand_in_ads.h"
#include "game/flow/flow_world.h"
#include "game/ui/answer_panel.h"
#include "game/ui/infor_panel.h"
#include "game/ui/ui_manager.h"
#include "game/world/camera_controller.h"
#include "screen_check.h"
#include "test_content.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using screencheck::Findings;
using screencheck::Shape;

class EveryShape : public ::testing::TestWithParam<Shape> {
protected:
    DataDir data;
    FlowWorld f{data};
    Findings findings;

    eng::Vec2 Screen() const { return {static_cast<float>(GetParam().w), static_cast<float>(GetParam().h)}; }
    void SetUp() override { f.world.app().setScreenSize(GetParam().w, GetParam().h); }

    // Checks what is drawn under `root` (the whole screen when null); a panel (`root`) must also
    // be drawn over everything else.
    void Look(const std::string& what, eng::GameObject* root = nullptr) {
        f.frames(1);
        const std::string where = what + " at " + GetParam().Name();
        screencheck::CheckUi(screencheck::CollectUi(f.world, root), Screen(), where, findings);
        if (!root) return;
        bool panelDrawn = false;
        for (const eng::UiDrawItem& item : eng::buildUiDrawList(f.world)) {
            const bool mine = screencheck::Under(item.graphic->gameObject(), root);
            panelDrawn |= mine;
            if (panelDrawn && !mine && item.color.a > 0.01f)
                findings.Fault(where, item.graphic->gameObject().name() + " is drawn over the panel");
        }
    }
    void TearDown() override {
        for (const std::string& fault : findings.faults) ADD_FAILURE() << fault;
        std::printf("screens at %s: smallest button %.0f px (%s)\n", GetParam().Name().c_str(), findings.smallestButton,
                    findings.smallestButtonName.c_str());
    }
    sanshi::InforPanel* Dialog() {
        auto all = f.world.findObjectsOfType<sanshi::InforPanel>();
        return all.empty() ? nullptr : all.back();
    }
    // Taps the centre of every button outside `panel` (but where one of its own buttons lies):
    // the panel must take each of those taps.
    void TapUnder(eng::GameObject& panel, const std::function<void()>& expectNothing) {
        eng::Canvas::layoutAll(f.world);
        for (eng::Button* b : f.world.findObjectsOfType<eng::Button>()) {
            if (screencheck::Under(b->gameObject(), &panel)) continue;
            const eng::Vec2 at = eng::rectTransformOf(b->gameObject()).screenRect().center();
            // Where one of the panel's own buttons lies over it, the tap is that button's.
            bool own = false;
            for (eng::Button* mine : panel.getComponentsInChildren<eng::Button>())
                own |= eng::rectTransformOf(mine->gameObject()).screenRect().contains(at);
            if (own) continue;
            f.input().tap(at);
            f.frames(2);
            SCOPED_TRACE("a tap on " + b->gameObject().name() + " under the panel");
            expectNothing();
        }
    }
};

TEST_P(EveryShape, StartConsentQuitLevelSelectAndTheEnergyOfferFit) {
    flowtest::StartGame(f, sanshi::buildList(testcontent::options()));
    f.settle();
    eng::GameObject* policy = f.find("PolicyPanel");
    ASSERT_NE(policy, nullptr);
    Look("the consent", policy);
    TapUnder(*policy, [&] {
        EXPECT_EQ(f.world.activeSceneIndex(), 0);
        EXPECT_TRUE(policy->activeInHierarchy());
    });
    f.tap(*f.find("DontAgree"));  // the first refusal only says what a second one does
    ASSERT_FALSE(f.world.app().quitRequested());
    Look("the consent with its refusal notice", policy);
    f.tap(*f.find("Agree"));
    f.settle();
    ASSERT_FALSE(policy->activeInHierarchy()) << "the tap on 同意 was lost";
    Look("the start screen");

    f.tap(*f.find("QuitButton"));
    f.settle();
    ASSERT_NE(Dialog(), nullptr);
    Look("the quit question", &Dialog()->gameObject());
    sanshi::InforPanel* quit = Dialog();
    TapUnder(quit->gameObject(), [&] {
        EXPECT_EQ(f.world.activeSceneIndex(), 0);
        EXPECT_EQ(Dialog(), quit);
    });
    f.tap(Dialog()->button1->gameObject());  // 算了
    f.settle();

    f.tap(*f.find("StartButton"));
    f.settle();
    ASSERT_EQ(f.world.activeSceneIndex(), 1);
    Look("level select");
    sanshi::GameManager::Energy = 3;  // below the cap: the time until the next point shows too
    f.frames(2);
    ASSERT_NE(f.find("NextPoint"), nullptr);
    ASSERT_FALSE(f.find("NextPoint")->getComponent<eng::Text>()->text.empty());
    Look("level select counting down to the next point");
    f.world.findObjectOfType<sanshi::UImanager>()->ShowAddEnergy(1);
    f.settle();
    ASSERT_NE(Dialog(), nullptr);
    Look("the energy offer", &Dialog()->gameObject());
}

TEST_P(EveryShape, TheHudTheHintScreenTheWinAndTheEndScreenFit) {
    flowtest::StartGame(f, sanshi::buildList(testcontent::options()));
    f.settle();
    f.tap(*f.find("Agree"));
    sanshi::GameManager::LoadLevel(1);
    f.settle();
    ASSERT_EQ(f.world.activeSceneIndex(), 2);
    Look("level 1's HUD");

    eng::GameObject* answer = f.world.findObjectOfType<sanshi::UImanager>()->answerPanel.get();
    ASSERT_NE(answer, nullptr);
    answer->setActive(true);  // as the hint button opens it once the video has been watched
    answer->getComponent<sanshi::AnswerPanel>()->Show(1);
    f.settle();
    ASSERT_TRUE(answer->activeInHierarchy());
    Look("the hint screen", answer);
    eng::Camera* cam = eng::Camera::main(f.world);
    const eng::Vec3 before = cam->transform().position();
    TapUnder(*answer, [&] {
        EXPECT_FALSE(cam->gameObject().getComponent<sanshi::CameraController>()->Turning());
        EXPECT_EQ(f.world.activeSceneIndex(), 2);
        EXPECT_TRUE(answer->activeInHierarchy());
        EXPECT_EQ(cam->transform().position().x, before.x);
    });
    answer->getComponent<sanshi::AnswerPanel>()->Close();
    f.settle();

    const char* const messages[][3] = {
        {"胜利", "下一关", "选关"}, {"观看广告获得提示", "好的", "算了"}, {"恭喜获得10点体力", "下一关", "选关"}};
    for (const auto& m : messages) {
        auto* panel = sanshi::UIManagerBase::Instance->ShowPanel<sanshi::InforPanel>("InforPanel", false);
        ASSERT_NE(panel, nullptr);
        panel->Init(m[0], m[1], m[2], {}, {});
        f.settle();
        Look(std::string("the dialog ") + m[0], &panel->gameObject());
        TapUnder(panel->gameObject(), [&] { EXPECT_EQ(f.world.activeSceneIndex(), 2); });
        f.tap(panel->button2->gameObject());
        f.settle();
    }

    sanshi::GameManager::LoadLevel(static_cast<int>(f.world.sceneCount()) - 2);
    f.settle();
    Look("the end screen");
}

TEST_P(EveryShape, TheStandInVideoFits) {
    eng::AdsSettings s;
    s.videoReady = true;
    s.videoSeconds = 5;
    s.placements = {"Rewarded_Android"};
    auto& ads = *f.world.system<eng::Ads>().setService(std::make_unique<eng::StandInAds>(f.world, s));
    ads.initialize("1234567", false);
    f.frames(2);
    ads.show("Rewarded_Android");
    f.frames(2);
    eng::GameObject* video = f.find("AdsVideo");
    ASSERT_NE(video, nullptr);
    Look("the video", video);
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryShape, ::testing::ValuesIn(screencheck::kShapes),
                         [](const ::testing::TestParamInfo<Shape>& i) { return "s" + i.param.Name(); });

}  // namespace
