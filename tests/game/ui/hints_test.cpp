// Hints (a video for the level's solution pictures) and the tutorial's two steps.
#include "content/screen_check.h"
#include "engine/ads/stand_in_ads.h"
#include "engine/assets/late_assets.h"
#include "engine/core/log.h"
#include "game/flow/flow_world.h"
#include "game/ui/answer_panel.h"
#include "game/ui/infor_panel.h"
#include "game/ui/tutorial.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using flowtest::HudScenes;
using flowtest::StartGame;
using sanshi::GameManager;
using sanshi::InforPanel;

// Each test registers the pictures it needs: the registry is cleared before every test, and these
// scenes come without the shipped picture folder.
struct Hints : ::testing::Test {
    DataDir data;
    FlowWorld f{data};

    // Registers tiny textures under the paths the game looks up, such as "Level 4/1". The numbers
    // are given one by one so that a test can leave a gap or register none.
    void pictures(int level, const std::vector<int>& numbers) {
        for (int k : numbers) {
            std::string path = "Level " + std::to_string(level) + "/" + std::to_string(k);
            eng::Assets::registerTexture(path, std::make_shared<eng::Texture>(path, 4, 4));
        }
    }
    // Loads the level through GameManager as the game does and settles, so the Hint button can be
    // tapped on return.
    void enter(int level) {
        StartGame(f, HudScenes(level));
        GameManager::LoadLevel(level);
        f.settle();
    }
    std::vector<InforPanel*> dialogs() { return f.world.findObjectsOfType<InforPanel>(); }
    // Opens the hint dialog and answers it.
    void askForHint(int button) {
        // The settling between the taps lets the dialog get past the moments in which it ignores
        // them. A failed ASSERT below leaves only this helper, not the calling test, which then
        // carries on.
        f.tap(*f.find("Hint"));
        f.settle();
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_EQ(dialogs()[0]->msgText->text, "观看广告获得提示");
        f.tap((button == 1 ? dialogs()[0]->button1 : dialogs()[0]->button2)->gameObject());
        f.settle();
    }
    // The pictures under the answer panel's content, in order.
    std::vector<std::string> shown() {
        std::vector<std::string> names;
        // Inactive panels are searched too, so the list can be read while the panel is closed. The
        // result isn't checked: the scene must hold an answer panel.
        auto* panel = f.world.findObjectOfType<sanshi::AnswerPanel>(true);
        for (eng::Transform* c : panel->content->transform().children())
            names.push_back(c->gameObject().getComponent<eng::Image>()->sprite->name);
        return names;
    }
};

TEST_F(Hints, TheAnswerPanelStartsHiddenAndAWatchedVideoShowsThePicturesInOrder) {
    pictures(4, {1, 2, 3});
    enter(4);
    // The plain lookup skips inactive objects, so null here means hidden, not absent.
    EXPECT_EQ(f.world.findObjectOfType<sanshi::AnswerPanel>(), nullptr);
    eng::log::Capture log;
    askForHint(1);
    ASSERT_TRUE(f.ads->showing());
    // The test's ad service keeps a video up until it is told how it ended, so each test picks the
    // outcome itself.
    f.ads->finish(eng::ShowResult::Finished);
    f.frames(1);
    EXPECT_TRUE(log.contains("观看完成", eng::log::Level::Info));
    EXPECT_NE(f.world.findObjectOfType<sanshi::AnswerPanel>(), nullptr);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Level 4/1", "Level 4/2", "Level 4/3"}));
}

TEST_F(Hints, ThePicturesStopAtTheFirstGap) {
    // Picture 4 is registered yet must not appear: numbers are tried upwards from 1 and the
    // missing 3 ends the search.
    pictures(5, {1, 2, 4});
    enter(5);
    askForHint(1);
    f.ads->finish(eng::ShowResult::Finished);
    f.frames(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Level 5/1", "Level 5/2"}));
}

// The hint was paid for: the second tap on 提示 shows the same pictures at once, once.
TEST_F(Hints, ASecondHintShowsTheKeptPicturesWithoutAVideoAndClosingKeepsThem) {
    pictures(2, {1, 2});
    enter(2);
    askForHint(1);
    f.ads->finish(eng::ShowResult::Finished);
    f.frames(1);
    f.tap(*f.find("Close"));
    EXPECT_EQ(f.world.findObjectOfType<sanshi::AnswerPanel>(), nullptr);
    f.tap(*f.find("Hint"));
    f.settle();
    EXPECT_TRUE(dialogs().empty()) << "no second offer";
    EXPECT_EQ(f.ads->shown.size(), 1u) << "no second video";
    ASSERT_NE(f.world.findObjectOfType<sanshi::AnswerPanel>(), nullptr);
    // Still two names: building the column a second time on top of the kept one would list four.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Level 2/1", "Level 2/2"}));
}

// The three refusals run one after another in the same level. askForHint asserts an open dialog
// each time, so this also shows that a refusal leaves the Hint button ready to offer again.
TEST_F(Hints, NoThanksOrNoVideoOrASkippedVideoShowsNothing) {
    pictures(1, {1});
    enter(1);
    askForHint(2);  // 算了
    EXPECT_TRUE(f.ads->shown.empty());
    EXPECT_TRUE(dialogs().empty());

    // With no video ready the offer still opens; accepting it just starts nothing and closes the
    // dialog.
    f.ads->ready = false;
    askForHint(1);
    EXPECT_TRUE(f.ads->shown.empty());
    EXPECT_TRUE(dialogs().empty());

    f.ads->ready = true;
    askForHint(1);
    f.ads->finish(eng::ShowResult::Skipped);
    f.frames(1);
    EXPECT_EQ(f.world.findObjectOfType<sanshi::AnswerPanel>(), nullptr);
}

TEST_F(Hints, ALevelWithoutPicturesOpensAnEmptyPanel) {
    // No pictures are registered for this level, so the search ends at number 1 and the panel
    // opens with nothing in its content.
    enter(3);
    askForHint(1);
    f.ads->finish(eng::ShowResult::Finished);
    f.frames(1);
    EXPECT_NE(f.world.findObjectOfType<sanshi::AnswerPanel>(), nullptr);
    EXPECT_TRUE(shown().empty());
}

// A level's pictures stand in a column taller than the screen; the scroll view shows each whole.
struct HintScroll : Hints {
    // The scroll view's rectangle on screen, taken once after layout. It is the fixed frame that
    // the moving pictures are compared with.
    eng::Rect view;
    // Hides the base fixture's pictures() function, which is why open() has to call it as
    // Hints::pictures.
    std::vector<eng::GameObject*> pictures;

    void open(int level, int count) {
        std::vector<int> numbers;
        for (int k = 1; k <= count; ++k) numbers.push_back(k);
        Hints::pictures(level, numbers);
        enter(level);
        askForHint(1);
        f.ads->finish(eng::ShowResult::Finished);
        // The new pictures need their frames and a layout pass before any rectangle read below
        // means something.
        f.frames(2);
        eng::Canvas::layoutAll(f.world);
        view = eng::rectTransformOf(*f.find("ScrollView")).screenRect();
        for (eng::Transform* c : f.world.findObjectOfType<sanshi::AnswerPanel>()->content->transform().children())
            pictures.push_back(&c->gameObject());
    }
    // Lays out again on each call, since scrolling has moved the pictures since the last one. All
    // four sides must lie inside the view, with half a pixel allowed for rounding.
    bool wholeInView(eng::GameObject* picture) {
        eng::Canvas::layoutAll(f.world);
        const eng::Rect r = eng::rectTransformOf(*picture).screenRect();
        constexpr float kPixel = 0.5f;
        return r.min.y >= view.min.y - kPixel && r.max().y <= view.max().y + kPixel && r.min.x >= view.min.x - kPixel &&
               r.max().x <= view.max().x + kPixel;
    }
    // A finger from near the bottom of the view to near its top, in steps.
    void dragUp() {
        // y grows upwards, so the finger starts near the lower edge. Staying 3 % clear of both
        // edges makes a drag 94 % of the view's height: in a view 1000 high it goes from 30 to
        // 970. A frame runs after each of the ten moves, so the scroll view sees a drag and not
        // one jump.
        const float x = view.center().x;
        const float from = view.min.y + view.height() * 0.03f, to = view.max().y - view.height() * 0.03f;
        f.input().press({x, from});
        f.frames(1);
        for (int i = 1; i <= 10; ++i) {
            f.input().movePointer({x, from + (to - from) * static_cast<float>(i) / 10});
            f.frames(1);
        }
        f.input().release({x, to});
        f.frames(2);
    }
};

TEST_F(HintScroll, ADragBringsTheLastPictureFullyIntoView) {
    open(21, 3);
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_TRUE(wholeInView(pictures.front()));
    // The last picture must start out of view, or the drags below would prove nothing.
    EXPECT_FALSE(wholeInView(pictures.back()));
    for (int drag = 0; drag < 3 && !wholeInView(pictures.back()); ++drag) dragUp();  // a picture is a screen tall
    EXPECT_TRUE(wholeInView(pictures.back()));
    EXPECT_FALSE(wholeInView(pictures.front()));
}

// At every screen shape a picture keeps its own tall shape and takes most of the screen's height
// (or width, where the screen is narrower than the picture's shape),
// its caption above it on one line; held sideways the pictures stand side by side.
TEST(HintSize, APictureFillsTheScreensHeightInItsOwnShapeAtEveryScreenShape) {
    for (const screencheck::Shape& shape : screencheck::kShapes) {
        SCOPED_TRACE(shape.Name());
        DataDir data;
        FlowWorld f{data};
        // Set before the game starts, so that the scenes are built and laid out for this shape
        // from the beginning. Each shape gets a world of its own for the same reason.
        f.world.app().setScreenSize(shape.w, shape.h);
        for (int k : {1, 2, 3}) {
            std::string path = "Level 4/" + std::to_string(k);
            eng::Assets::registerTexture(path, std::make_shared<eng::Texture>(path, 324, 576));
        }
        StartGame(f, HudScenes(4));
        GameManager::LoadLevel(4);
        f.settle();
        // The panel is reached through the manager and opened directly, as this test is about
        // sizes and needs neither the dialog nor a video.
        auto* answer = f.world.findObjectOfType<sanshi::UImanager>()->answerPanel.get();
        // Two captions for three pictures: the third stands without one, so the caption check at
        // the end covers the first two only.
        answer->getComponent<sanshi::AnswerPanel>()->captions = {"第1步：点右视", "第12步：走到这里"};
        answer->setActive(true);
        answer->getComponent<sanshi::AnswerPanel>()->Show(4);
        f.frames(2);
        eng::Canvas::layoutAll(f.world);
        const auto items = answer->getComponent<sanshi::AnswerPanel>()->content->transform().children();
        ASSERT_EQ(items.size(), 3u);
        const eng::Rect first = eng::rectTransformOf(items[0]->gameObject()).screenRect();
        const eng::Rect second = eng::rectTransformOf(items[1]->gameObject()).screenRect();
        EXPECT_NEAR(first.width() / first.height(), 324.0f / 576, 0.01f) << "the picture's own shape";
        // The larger of the two shares counts, because the picture keeps its shape and so one side
        // limits it. On a screen of 1000 by 3000 a picture as wide as the screen is about 1778
        // high: only 0.59 of the height but all of the width.
        const float fill =
            std::max(first.height() / static_cast<float>(shape.h), first.width() / static_cast<float>(shape.w));
        EXPECT_GE(fill, 0.75f) << "most of the screen's height, or of its width on a narrow screen";
        // Only the sideways case is checked for placement: equal lower edges mean that the second
        // picture stands beside the first, not below it.
        if (shape.w > shape.h) {
            EXPECT_NEAR(second.min.y, first.min.y, 0.5f) << "side by side";
        }
        for (size_t k = 0; k < 2; ++k) {
            auto* caption = items[k]->gameObject().getComponentInChildren<eng::Text>();
            EXPECT_EQ(caption->layoutLines().size(), 1u) << caption->text;
        }
    }
}

TEST_F(HintScroll, TheWheelBringsTheLastPictureFullyIntoViewAndTheFirstBack) {
    open(22, 3);
    ASSERT_EQ(pictures.size(), 3u);
    // The pointer is put over the view first, so that the wheel turns there.
    f.input().movePointer(view.center());
    // Thirty notches, one a frame: more than three pictures' height.
    auto wheel = [&](float notches) {
        for (int i = 0; i < 30; ++i) {
            f.input().scroll(notches);
            f.frames(1);
        }
    };
    // Negative notches move on to later pictures, positive ones back. Thirty are more than the
    // column needs, so the list must also stop at its ends: overshooting would push the last
    // picture out of view again.
    wheel(-1);
    EXPECT_TRUE(wholeInView(pictures.back()));
    EXPECT_FALSE(wholeInView(pictures.front()));
    wheel(1);
    EXPECT_TRUE(wholeInView(pictures.front()));
    EXPECT_FALSE(wholeInView(pictures.back()));
}

// The shipped stand-in video in front of the level: Escape during it opens no quit dialog, neither
// under the video nor over the pictures when it ends; afterwards Escape asks to quit again.
TEST_F(Hints, EscapeDuringTheVideoLeavesNoQuitDialogBehindIt) {
    eng::AdsSettings settings;
    settings.gameId = "1234567";
    settings.videoSeconds = 1;
    // Replaces the fixture's ad service, so from here on the video's state is asked of `video` and
    // not of `f.ads`.
    auto* video = f.world.system<eng::Ads>().setService(std::make_unique<eng::StandInAds>(f.world, settings));
    pictures(23, {1});
    enter(23);
    askForHint(1);
    ASSERT_TRUE(video->showing());
    f.input().pressEscape();
    f.frames(1);
    EXPECT_TRUE(dialogs().empty());
    // Outlasts the one-second video, which ends by itself. The dialogs are then checked again, so
    // an Escape held back until the end of the video would be noticed.
    f.seconds(1.2f);
    ASSERT_FALSE(video->showing());
    EXPECT_TRUE(f.world.findObjectOfType<sanshi::AnswerPanel>() != nullptr) << "the video was watched to its end";
    EXPECT_TRUE(dialogs().empty());
    f.input().pressEscape();
    f.frames(1);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->msgText->text, "退出游戏？");
}

// Pictures that arrive late, as the web build fetches them: the source answers what the test
// says, and counts what was asked.
struct ScriptedLateSource : eng::LateAssetSource {
    // These two point at members of the fixture and are not owned. LateAssets owns the source,
    // while the test goes on changing the states and reading the requests, so both must be set
    // before the first call.
    std::map<std::string, eng::LateState>* states;
    std::vector<std::string>* requests;
    // Each call is logged before it is answered. With `retryComes` set, asking turns an
    // Unavailable folder into a Coming one, as a renewed download would; state() never changes it.
    // A folder the test hasn't named is entered with the enum's zero value.
    eng::LateState request(const std::string& folder) override {
        requests->push_back(folder);
        auto& s = (*states)[folder];
        if (s == eng::LateState::Unavailable && retryComes) s = eng::LateState::Coming;
        return s;
    }
    // Const although operator[] may insert: the constness covers the pointer, not the map it
    // points to. Looking is not logged, so `requests` counts real requests only.
    eng::LateState state(const std::string& folder) const override { return (*states)[folder]; }
    bool retryComes = false;
};

struct LateHints : Hints {
    std::map<std::string, eng::LateState> states;
    std::vector<std::string> requests;
    ScriptedLateSource* source = nullptr;
    // The raw pointer is taken before the move, since ownership passes to LateAssets and `source`
    // is the only way left to reach `retryComes`. This runs before the test body, so the source is
    // in place before enter() starts the game.
    LateHints() {
        auto s = std::make_unique<ScriptedLateSource>();
        s->states = &states;
        s->requests = &requests;
        source = s.get();
        eng::LateAssets::setSource(std::move(s));
    }
    // Runs two frames and doesn't settle, so a wait for pictures is still going on when the test
    // looks.
    void tapHint() {
        f.tap(*f.find("Hint"));
        f.frames(2);
    }
    // The one-line dialog: no video offered, the energy as it was.
    void expectSaidUnavailable(int energyBefore) {
        f.settle();  // the dialog takes taps once it has opened
        ASSERT_EQ(dialogs().size(), 1u);
        EXPECT_EQ(dialogs()[0]->msgText->text, "没有网络，本关提示尚未下载");
        EXPECT_FALSE(dialogs()[0]->button2->gameObject().activeInHierarchy()) << "one button: nothing to choose";
        f.tap(dialogs()[0]->button1->gameObject());
        f.settle();
        EXPECT_TRUE(f.ads->shown.empty()) << "no video for pictures that cannot come";
        EXPECT_EQ(GameManager::Energy, energyBefore);
        EXPECT_TRUE(dialogs().empty());
        EXPECT_EQ(f.world.findObjectOfType<sanshi::AnswerPanel>(), nullptr);
    }
};

TEST_F(LateHints, PicturesOutOfReachSayThatInOneLineAndOfferNoVideo) {
    // The picture is registered all the same, so the refusal can only come from the folder's state
    // and not from a missing texture.
    pictures(3, {1});
    states["Level 3"] = eng::LateState::Unavailable;
    enter(3);
    const int energy = GameManager::Energy;
    tapHint();
    EXPECT_EQ(requests, (std::vector<std::string>{"Level 3"}));
    expectSaidUnavailable(energy);
}

// Coming, then here: the offer opens when they arrive; coming, then failed: the line; coming
// past the wait: the line.
struct Arrival {
    // Serves both as the printed value and as the end of the test's name.
    const char* name;
    eng::LateState arrives;
    float after;  // seconds of game time
    bool offered;
};
// GoogleTest finds this by the argument's type; without it a failing case would be printed as raw
// bytes.
void PrintTo(const Arrival& a, std::ostream* os) {
    *os << a.name;
}
// LateHints is a plain fixture, so the parameter support is mixed in here; that lets TEST_P use
// all its helpers.
struct LateHintArrival : LateHints, ::testing::WithParamInterface<Arrival> {};

TEST_P(LateHintArrival, TheOfferWaitsForPicturesOnTheirWay) {
    const Arrival c = GetParam();
    pictures(6, {1, 2});
    states["Level 6"] = eng::LateState::Coming;
    enter(6);
    const int energy = GameManager::Energy;
    tapHint();
    EXPECT_TRUE(dialogs().empty()) << "nothing is offered while the pictures are on their way";
    tapHint();  // a second tap while waiting asks nothing more
    EXPECT_EQ(requests.size(), 1u);
    // Nothing tells the game of the change: it has to notice by looking at the state again in the
    // frames that follow.
    states["Level 6"] = c.arrives;
    f.seconds(c.after);
    if (!c.offered) {
        expectSaidUnavailable(energy);
        return;
    }
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->msgText->text, "观看广告获得提示");
    // Tapped without settling first, so the half second above has to cover both noticing the
    // arrival and the dialog's first moments, in which it ignores taps.
    f.tap(dialogs()[0]->button1->gameObject());
    f.settle();
    ASSERT_TRUE(f.ads->showing());
    f.ads->finish(eng::ShowResult::Finished);
    f.frames(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Level 6/1", "Level 6/2"}));
}

// The first two cases answer well within the wait. The third never answers, and its 11 seconds
// must stay longer than the game's wait, or the line would not be up yet.
INSTANTIATE_TEST_SUITE_P(Hints, LateHintArrival,
                         ::testing::Values(Arrival{"Arrived", eng::LateState::Here, 0.5f, true},
                                           Arrival{"Failed", eng::LateState::Unavailable, 0.5f, false},
                                           Arrival{"StillComingAfterTheWait", eng::LateState::Coming, 11.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LateHints, AFolderOutOfReachIsAskedForAgainOnTheNextTap) {
    pictures(2, {1});
    states["Level 2"] = eng::LateState::Unavailable;
    enter(2);
    tapHint();
    expectSaidUnavailable(GameManager::Energy);
    // Only a new request can use this. If the game remembered the first refusal and didn't ask
    // again, the folder would stay Unavailable and the request count below would be 1.
    source->retryComes = true;  // the network is back
    tapHint();
    states["Level 2"] = eng::LateState::Here;
    f.frames(2);
    EXPECT_EQ(requests.size(), 2u);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0]->msgText->text, "观看广告获得提示");
}

// Two instruction objects, the second authored off, as a tutorial level holds them.
struct TutorialSteps : ::testing::Test {
    DataDir data;
    FlowWorld f{data};
    // Both are filled in by the scene function when StartGame builds the scene, so they are valid
    // only after SetUp.
    eng::GameObject* step1 = nullptr;
    eng::GameObject* step2 = nullptr;
    void SetUp() override {
        StartGame(f, {[this](eng::World& w) {
                      step1 = w.createObject("Step1");
                      step2 = w.createObject("Step2");
                      step2->setActive(false);
                      // The component sits on an object of its own, so switching the steps off
                      // doesn't switch it off with them.
                      auto* t = w.createObject("Tutorial")->addComponent<sanshi::Tutorial>();
                      t->step1 = step1;
                      t->step2 = step2;
                  }});
    }
};

TEST_F(TutorialSteps, TheGateOpeningSwitchesToTheSecondStep) {
    // The bound actions run inside this call, so the steps can be checked without a frame in
    // between.
    sanshi::MessageManager::Run(sanshi::MsgKey::OpenGate);
    EXPECT_FALSE(step1->activeSelf());
    EXPECT_TRUE(step2->activeSelf());
}

TEST_F(TutorialSteps, AnyAxisViewHidesBothStepsAndOrigTouchesNothing) {
    for (auto key : {sanshi::MsgKey::ClickRight, sanshi::MsgKey::ClickUp, sanshi::MsgKey::ClickForward}) {
        // Both are switched on again on each pass; otherwise the second and third views would find
        // them hidden already and the checks would prove nothing.
        step1->setActive(true);
        step2->setActive(true);
        sanshi::MessageManager::Run(key);
        EXPECT_FALSE(step1->activeSelf()) << key;
        EXPECT_FALSE(step2->activeSelf()) << key;
    }
    // An empty action is bound first, so that running this key has something to call. Step 1
    // staying on then shows that the tutorial doesn't react to it.
    sanshi::MessageManager::BindAction(sanshi::MsgKey::ClickOrig, eng::Action<>([] {}));
    step1->setActive(true);
    sanshi::MessageManager::Run(sanshi::MsgKey::ClickOrig);
    EXPECT_TRUE(step1->activeSelf());
}

TEST_F(TutorialSteps, AnAxisViewBeforeTheGateStillLetsTheGateShowStepTwo) {
    sanshi::MessageManager::Run(sanshi::MsgKey::ClickRight);
    // The view has hidden both steps by now. Hiding is not final: the gate still switches step 2
    // on.
    sanshi::MessageManager::Run(sanshi::MsgKey::OpenGate);
    EXPECT_FALSE(step1->activeSelf());
    EXPECT_TRUE(step2->activeSelf());
}

// One instruction and no second step: the line that teaches a level's idea.
struct LoneTutorialLine : ::testing::Test {
    DataDir data;
    FlowWorld f{data};
    eng::GameObject* line = nullptr;
    void SetUp() override {
        StartGame(f, {[this](eng::World& w) {
                      line = w.createObject("Line");
                      // `step2` is left at its default. That is what sets this level apart from
                      // the two-step one, where the same messages hide the first step.
                      w.createObject("Tutorial")->addComponent<sanshi::Tutorial>()->step1 = line;
                  }});
    }
};

TEST_F(LoneTutorialLine, StaysThroughEveryAxisViewAndTheGateOpening) {
    // The line is never switched on again between the messages, so it has to last through all four
    // in a row.
    for (auto key : {sanshi::MsgKey::ClickRight, sanshi::MsgKey::ClickUp, sanshi::MsgKey::ClickForward,
                     sanshi::MsgKey::OpenGate}) {
        sanshi::MessageManager::Run(key);
        EXPECT_TRUE(line->activeSelf()) << key;
    }
}

}  // namespace
