// The random-play soak: it turns the view as a player does, its checks after a quiet spell
// notice what a player would, and the missing-key errors of a level load are told apart from
// the frame in which they happen.
#include "content/soak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "content/content_folder.h"
#include "content/layers.h"
#include "content/level_loader.h"
#include "content/replayer.h"
#include "engine/input/input.h"
#include "engine/nav/nav.h"
#include "engine/render/camera.h"
#include "game/core/time_action.h"
#include "game/flow/flow_world.h"
#include "game/player/player_controller.h"
#include "game/player/push_stone.h"
#include "game/ui/ui_manager.h"
#include "game/world/block_base.h"
#include "game/world/portal.h"
#include "test_content.h"

namespace {

using sanshi::Soak;
using sanshi::SoakOptions;

int shippedLevels() {
    return sanshi::shippedLevelCount(testcontent::dir());
}

bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(SoakPlay, AMinuteOfRandomPlayTurnsTheViewSeveralTimesOnEveryLevel) {
    const int levels = shippedLevels();
    ASSERT_GT(levels, 0);
    int turns = 0;
    for (int level = 1; level <= levels; ++level) {
        flowtest::DataDir data;
        flowtest::RegisterTestSounds();
        const sanshi::SoakResult r =
            sanshi::soakLevel(level, {.seconds = 60, .seed = 7u + level}, testcontent::options(data.path));
        EXPECT_GE(r.viewChanges, 2) << "level " << level << ": " << r.viewPresses << " view presses";
        EXPECT_GT(r.quietSpells, 0) << "level " << level;
        turns += r.viewChanges;
    }
    EXPECT_GE(turns, 6 * levels) << "completed turns on " << levels << " levels";
}

// A tap on "选关" clears the bus; a turn that completes in the same frame then meets missing
// keys. The game contains that (the step ends, the level is left anyway), so the soak must not
// count it, wherever the tap falls around the turn's end.
TEST(SoakPlay, AMissingKeyInTheFrameOfALevelSelectTapIsExpectedNotAFailure) {
    int expected = 0;
    for (int offset = 52; offset <= 66; ++offset) {
        flowtest::DataDir data;
        flowtest::RegisterTestSounds();
        eng::World world;
        Soak soak(world, {.dt = 1.0f / 60.0f}, testcontent::options(data.path));
        ASSERT_TRUE(soak.enter(1));
        auto* hud = world.findObjectOfType<sanshi::UImanager>();
        ASSERT_NE(hud, nullptr);
        soak.tapButton(hud->button_right.get());
        soak.frames(offset);
        soak.tapButton(hud->button_back.get());
        soak.seconds(3);
        EXPECT_EQ(world.activeSceneIndex(), 1) << "offset " << offset << ": level select";
        EXPECT_TRUE(soak.result().errors.empty())
            << "offset " << offset << ": " << (soak.result().errors.empty() ? "" : soak.result().errors[0]);
        expected += soak.result().loadWindowErrors;
    }
    EXPECT_GT(expected, 0) << "no tap fell into the frame of a turn's end";
}

// What random play found in turns and after wins were requests the path agent refused, logged
// as errors: each fails the level.
TEST(SoakPlay, ARequestThePathAgentRefusesDuringPlayFailsTheLevel) {
    flowtest::DataDir data;
    flowtest::RegisterTestSounds();
    eng::World world;
    Soak soak(world, {}, testcontent::options(data.path));
    ASSERT_TRUE(soak.enter(1));
    auto* agent = world.findObjectOfType<sanshi::PlayerController>()->getComponent<eng::NavAgent>();
    soak.frame();
    ASSERT_TRUE(soak.result().passed());
    agent->setEnabled(false);
    // Asked in the middle of a frame, as the game's own routines ask.
    sanshi::TimeAction::Delay(0, eng::Action<>([agent] { agent->warp({0, 1.5f, 0}); }));
    soak.frames(3);
    EXPECT_FALSE(soak.result().passed());
    ASSERT_EQ(soak.result().errors.size(), 1u);
    EXPECT_NE(soak.result().errors[0].find("warp needs an enabled agent"), std::string::npos)
        << soak.result().errors[0];
}

TEST(SoakPlay, AnInLevelMissingKeyOutsideALoadIsStillAnError) {
    const sanshi::FrameFacts inLevel{}, cleared{.winBoundBefore = false}, clearedInFrame{.winBoundAfter = false},
        sceneReplaced{.sceneChanged = true};
    EXPECT_FALSE(sanshi::inLoadWindow(inLevel));
    EXPECT_TRUE(sanshi::inLoadWindow(cleared));
    EXPECT_TRUE(sanshi::inLoadWindow(clearedInFrame));
    EXPECT_TRUE(sanshi::inLoadWindow(sceneReplaced));
}

// Each check on a level put into the state it is there to notice; a level at rest shows none.
TEST(SoakChecks, EachCheckNoticesWhatAPlayerWouldAndARestingLevelShowsNothing) {
    struct Case {
        const char* what;
        std::function<void(eng::World&, sanshi::PlayerController&)> spoil;
        const char* finding;  // nullptr: nothing to notice
    };
    auto agent = [](sanshi::PlayerController& p) { return p.getComponent<eng::NavAgent>(); };
    const Case cases[] = {
        {"a level at rest", [](eng::World&, sanshi::PlayerController&) {}, nullptr},
        {"grey view buttons",
         [](eng::World&, sanshi::PlayerController&) {
             sanshi::MessageManager::Run(sanshi::MsgKey::PushStone, true);  // a push began and never ended
         },
         "view button is left grey"},
        {"path finding off", [&](eng::World&, sanshi::PlayerController& p) { agent(p)->setEnabled(false); },
         "path finding is off although it is not displaced"},
        {"inside a block",
         [](eng::World& w, sanshi::PlayerController& p) {
             const sanshi::BlockBase* block = w.findObjectOfType<sanshi::BlockBase>();
             p.transform().setPosition(block->transform().position() - eng::Vec3{0, 0.75f, 0});
         },
         "the character stands inside"},
        {"off the surface",
         [&](eng::World&, sanshi::PlayerController& p) {
             agent(p)->setEnabled(false);
             p.transform().setPosition({90, 40, 90});
             agent(p)->setEnabled(true);
         },
         "off the navigation surface"},
    };
    for (const Case& c : cases) {
        flowtest::DataDir data;
        flowtest::RegisterTestSounds();
        eng::World world;
        Soak soak(world, {}, testcontent::options(data.path));
        ASSERT_TRUE(soak.enter(2)) << c.what;
        auto* player = world.findObjectOfType<sanshi::PlayerController>();
        ASSERT_NE(player, nullptr);
        c.spoil(world, *player);
        const std::vector<std::string> found = soak.check();
        if (!c.finding)
            EXPECT_TRUE(found.empty()) << c.what << ": " << found.front();
        else
            EXPECT_TRUE(anyContains(found, c.finding)) << c.what << ": " << found.size() << " findings";
    }
}

TEST(SoakChecks, AWalkIsNoticedWhileItRunsAndNotOnceItHasEnded) {
    flowtest::DataDir data;
    flowtest::RegisterTestSounds();
    eng::World world;
    Soak soak(world, {}, testcontent::options(data.path));
    ASSERT_TRUE(soak.enter(1));
    auto* player = world.findObjectOfType<sanshi::PlayerController>();
    // Tap the farthest block the level has; the walk there takes more than a few frames.
    const sanshi::BlockBase* far = nullptr;
    for (const sanshi::BlockBase* b : world.findObjectsOfType<sanshi::BlockBase>())
        if (b->gameObject().layer() != sanshi::kBlockLayer)
            continue;
        else if (!far || eng::distance(b->transform().position(), player->transform().position()) >
                             eng::distance(far->transform().position(), player->transform().position()))
            far = b;
    ASSERT_NE(far, nullptr);
    auto* cam = eng::Camera::main(world);
    const eng::Vec3 s = cam->worldToScreenPoint(far->transform().position() + eng::Vec3{0, 1.5f, 0});
    world.system<eng::Input>().tap({s.x, s.y});
    soak.frames(6);
    ASSERT_TRUE(player->IsWalking());
    EXPECT_TRUE(anyContains(soak.check(), "a walk is still running"));
    const std::vector<std::string> after = soak.quietSpell();
    EXPECT_FALSE(anyContains(after, "a walk is still running")) << after.size();
}

// A passage and a stone's fall go on after the walk or push that began them has ended: the
// checks after a quiet spell would find the path finding off and the view buttons grey in the
// middle of a passage, so a quiet spell waits for both as it waits for walks.
TEST(SoakChecks, AQuietSpellWaitsForAPortalPassageAndAStonesFallAsForAWalk) {
    struct Case {
        int level;
        std::vector<std::string> steps;  // "view NAME", "tap x y z" (a piece's cell) or "stone" (the stone where it is)
        std::function<bool(eng::World&)> underWay;
    };
    auto passage = [](eng::World& w) {
        for (const sanshi::Portal* p : w.findObjectsOfType<sanshi::Portal>())
            if (p->Passing()) return true;
        return false;
    };
    auto fall = [](eng::World& w) {
        auto* p = w.findObjectOfType<sanshi::PlayerController>();
        return p && p->stoneFalling;
    };
    const Case cases[] = {
        {6, {"view right", "tap 3 0 2", "view orig", "tap 3 0 3"}, passage},
        {5, {"stone", "stone"}, fall},  // the second push sends it out over the edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        flowtest::DataDir data;
        flowtest::RegisterTestSounds();
        eng::World world;
        Soak soak(world, {}, testcontent::options(data.path));
        ASSERT_TRUE(soak.enter(c.level));
        auto* hud = world.findObjectOfType<sanshi::UImanager>();
        int framesUnderWay = 0, framesNotBusy = 0;
        auto settle = [&] {
            for (int i = 0; i < 600; ++i) {
                soak.frame();
                if (c.underWay(world)) {
                    ++framesUnderWay;
                    framesNotBusy += !soak.busy();
                } else if (!soak.busy()) {
                    return;
                }
            }
        };
        for (const std::string& step : c.steps) {
            if (step == "view right" || step == "view orig") {
                soak.tapButton(step == "view right" ? hud->button_right.get() : hud->button_ori.get());
            } else {
                eng::Vec2 at;
                if (step == "stone") {
                    const eng::Vec3 s = eng::Camera::main(world)->worldToScreenPoint(
                        world.findObjectOfType<sanshi::PushStone>()->transform().position());
                    at = {s.x, s.y};
                } else {
                    sanshi::Cell cell{};
                    ASSERT_EQ(std::sscanf(step.c_str(), "tap %d %d %d", &cell.x, &cell.y, &cell.z), 3);
                    std::string error;
                    const auto point = sanshi::cellTapPoint(world, cell, error);
                    ASSERT_TRUE(point) << error;
                    at = *point;
                }
                world.system<eng::Input>().tap(at);
            }
            soak.frames(3);
            settle();
        }
        EXPECT_GT(framesUnderWay, 10);
        EXPECT_EQ(framesNotBusy, 0) << "of " << framesUnderWay << " frames under way";
        EXPECT_TRUE(soak.result().errors.empty()) << soak.result().errors.front();
    }
}

}  // namespace
