// The two-button dialog: made on the "MainUI" canvas, opened, answered, closed and destroyed.
#include "engine/core/log.h"
#include "game/flow/flow_world.h"
#include "game/tween/transform_animations.h"
#include "game/ui/infor_panel.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using sanshi::InforPanel;
using sanshi::UIManagerBase;

// A fresh world per test, with one scene holding the main canvas and a UImanager under it.
// Callbacks made by record() append to `calls`, so a test sees both which button answered and how
// often.
struct Dialog : ::testing::Test {
    DataDir data;
    // Built from `data`, so `data` must stay declared above it: members are initialised in this
    // order.
    FlowWorld f{data};
    std::vector<std::string> calls;

    void SetUp() override {
        f.world.setBuildList({[](eng::World& w) {
            eng::GameObject* canvas = sanshi::screens::MainCanvas(w);
            w.createObject("UImanager", &canvas->transform())->addComponent<sanshi::UImanager>();
        }});
        f.world.loadSceneNow(0);
        f.frames(1);
    }
    // Gives null when ShowPanel does, so callers that expect a panel must not skip that case.
    // Settling before the return matters: a dialog ignores taps for its first moments, and the
    // tests tap as soon as this returns.
    InforPanel* open(eng::Action<> a1, eng::Action<> a2, bool recycle = false) {
        InforPanel* p = UIManagerBase::Instance->ShowPanel<InforPanel>("InforPanel", recycle);
        if (p) p->Init("消息", "一", "二", std::move(a1), std::move(a2));
        f.settle();
        return p;
    }
    eng::Action<> record(const std::string& name) {
        // The name is copied into the action because the parameter may be a temporary that is gone
        // by the time the button is tapped.
        return eng::Action<>([this, name] { calls.push_back(name); });
    }
    // Counts active dialogs only; one merely switched off would not show up here.
    size_t dialogCount() { return f.world.findObjectsOfType<InforPanel>().size(); }
};

TEST_F(Dialog, OpensCentredOnTheCanvasWithItsTextsAndCaptions) {
    InforPanel* p = open({}, {});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->gameObject().transform().parent(), &f.world.findWithTag("MainUI")->transform());
    EXPECT_EQ(p->msgText->text, "消息");
    EXPECT_EQ(p->btn1Text->text, "一");
    EXPECT_EQ(p->btn2Text->text, "二");
    eng::Vec3 pos = p->transform().position();
    EXPECT_FLOAT_EQ(pos.x, 540);
    EXPECT_FLOAT_EQ(pos.y, 960);
}

// Halving is done in whole numbers: 1081 / 2 gives 540, not 540.5, and 2341 / 2 gives 1170. The
// position is read straight after ShowPanel, before a frame has run.
TEST_F(Dialog, OddScreenSizesPlaceItAtTheIntegerHalf) {
    f.world.app().setScreenSize(1081, 2341);
    InforPanel* p = UIManagerBase::Instance->ShowPanel<InforPanel>("InforPanel", false);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->transform().position().x, 540);
    EXPECT_FLOAT_EQ(p->transform().position().y, 1170);
    EXPECT_FLOAT_EQ(p->transform().position().z, 0);
}

TEST_F(Dialog, EachButtonRunsItsCallbackThenClosesAndDestroysTheDialog) {
    for (int which : {1, 2}) {
        calls.clear();
        InforPanel* p = open(record("one"), record("two"));
        f.tap((which == 1 ? p->button1 : p->button2)->gameObject());
        EXPECT_EQ(calls, std::vector<std::string>{which == 1 ? "one" : "two"});
        // The callback runs within the tap, while the dialog lives on until its closing animation
        // has ended.
        EXPECT_EQ(dialogCount(), 1u) << "still there while closing";
        f.settle();
        EXPECT_EQ(dialogCount(), 0u);
    }
}

TEST_F(Dialog, EmptyCallbacksOnlyClose) {
    for (int which : {1, 2}) {
        InforPanel* p = open({}, {});
        f.tap((which == 1 ? p->button1 : p->button2)->gameObject());
        f.settle();
        EXPECT_EQ(dialogCount(), 0u);
    }
}

TEST_F(Dialog, ASecondClickWhileClosingRunsAgainAndRestartsTheClosing) {
    InforPanel* p = open(record("one"), {});
    eng::GameObject& b1 = p->button1->gameObject();
    f.tap(b1);
    f.seconds(sanshi::screens::kDialogCloseSeconds * 0.4f);
    ASSERT_EQ(dialogCount(), 1u);
    f.tap(b1);  // where the shrinking button now is
    EXPECT_EQ(calls.size(), 2u);
    // Now 0.4 + 0.8 = 1.2 closing times have passed since the first tap but only 0.8 since the
    // second. Had the first closing kept running, the dialog would be gone by now.
    f.seconds(sanshi::screens::kDialogCloseSeconds * 0.8f);
    EXPECT_EQ(dialogCount(), 1u) << "the later closing has not ended yet";
    f.settle();
    EXPECT_EQ(dialogCount(), 0u);
}

// The second tap of a double tap lands on a dialog the first tap opened: it must not answer it.
TEST_F(Dialog, ItsButtonsIgnoreTapsForItsFirstMoments) {
    struct Case {
        float after;  // seconds between opening and the tap
        bool taken;
    };
    // The cases put the end of the deaf period between 0.2 and 0.35 seconds. ShowPanel is called
    // directly because open() would settle past it.
    for (Case c : {Case{0.05f, false}, Case{0.2f, false}, Case{0.35f, true}, Case{1.0f, true}}) {
        calls.clear();
        InforPanel* p = UIManagerBase::Instance->ShowPanel<InforPanel>("InforPanel", false);
        ASSERT_NE(p, nullptr);
        p->Init("消息", "一", "二", record("one"), record("two"));
        f.seconds(c.after);
        eng::Canvas::layoutAll(f.world);
        f.tap(p->button1->gameObject());
        EXPECT_EQ(calls.size(), c.taken ? 1u : 0u) << "a tap " << c.after << " s after opening";
        if (!c.taken) {  // still open, and it answers once the moment has passed
            EXPECT_EQ(dialogCount(), 1u);
            f.settle();
            f.tap(p->button2->gameObject());
            // The late tap goes to the other button: a lone "two" shows that the early tap on the
            // first was dropped, not delivered later.
            EXPECT_EQ(calls, std::vector<std::string>{"two"});
        }
        f.settle();
        EXPECT_EQ(dialogCount(), 0u);
    }
}

TEST_F(Dialog, TwoDialogsStackTheSecondAboveAndCloseIndependently) {
    InforPanel* first = open(record("first"), {});
    InforPanel* second = open(record("second"), {});
    EXPECT_GT(second->transform().siblingIndex(), first->transform().siblingIndex());
    // Both dialogs open at the same centre, so this point lies on the first one's button as well;
    // only the stacking order decides who answers.
    f.tap(second->button1->gameObject());
    EXPECT_EQ(calls, std::vector<std::string>{"second"}) << "the upper dialog takes the tap";
    f.settle();
    auto left = f.world.findObjectsOfType<InforPanel>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], first);
}

TEST_F(Dialog, ARecycledDialogIsStillDestroyedWhenItCloses) {
    InforPanel* p = open({}, {}, /*recycle=*/true);
    f.tap(p->button2->gameObject());
    f.settle();
    // Inactive objects are counted too, which tells a destroyed dialog from one hidden for reuse.
    EXPECT_EQ(f.world.findObjectsOfType<InforPanel>(/*includeInactive=*/true).size(), 0u);
}

TEST_F(Dialog, AMissingTemplateOrCanvasIsReportedAndGivesNoPanel) {
    eng::log::Capture log;
    EXPECT_EQ(UIManagerBase::Instance->ShowPanel<InforPanel>("NoSuchPanel", false), nullptr);
    EXPECT_TRUE(log.contains("NoSuchPanel", eng::log::Level::Error));
    // Without its tag the canvas can't be found, while the template still can, so this null comes
    // from the canvas lookup alone.
    f.world.findWithTag("MainUI")->setTag("Untagged");
    EXPECT_EQ(UIManagerBase::Instance->ShowPanel<InforPanel>("InforPanel", false), nullptr);
    EXPECT_TRUE(log.contains("MainUI", eng::log::Level::Error));
}

}  // namespace
