// The computed framing: the fit of a set of points into a part of the screen, and the level's
// camera following the screen's shape and the view turns with it.
#include "game/world/camera_framing.h"

#include <cmath>

#include "game/world/level_world.h"

namespace {

using eng::Vec2;
using eng::Vec3;
using leveltest::Level;
using leveltest::LevelWorld;

// The corners of a box 10 wide and 4 high about (5, 2, 0), seen head-on (x right, y up).
const std::vector<Vec3> kBox = {{0, 0, -1}, {10, 0, -1}, {0, 4, -1}, {10, 4, -1},
                                {0, 0, 1},  {10, 0, 1},  {0, 4, 1},  {10, 4, 1}};

TEST(FitPoints, FitsThePointsIntoTheAreaWithItsMarginHintAndCap) {
    struct Case {
        const char* what;
        eng::Rect area;
        float margin, maxPpu, hintPpu;
        float size;   // expected half height, world units (screen 100 x 200)
        Vec2 centre;  // expected pivot x, y
    };
    const eng::Rect whole{{0, 0}, {100, 200}};
    const eng::Rect lower{{0, 0}, {100, 100}};
    const Case cases[] = {
        {"the width binds: 10 px a unit", whole, 0, 1000, 0, 10, {5, 2}},
        {"the lower half: the pivot sits above the points", lower, 0, 1000, 0, 10, {5, 7}},
        {"a margin of 10 px: 8 px a unit", whole, 10, 1000, 0, 12.5f, {5, 2}},
        {"a hint beyond the margin's fit is kept", whole, 10, 1000, 9, 100.0f / 9, {5, 2}},
        {"a hint beyond the area is not", whole, 10, 1000, 12, 10, {5, 2}},
        {"the cap keeps a small set from being blown up", whole, 0, 5, 0, 20, {5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sanshi::Framing f =
            sanshi::FitPoints(kBox, eng::Quat{}, {100, 200}, c.area, c.margin, c.maxPpu, c.hintPpu);
        EXPECT_NEAR(f.orthographicSize, c.size, 1e-3f);
        EXPECT_NEAR(f.pivot.x, c.centre.x, 1e-3f);
        EXPECT_NEAR(f.pivot.y, c.centre.y, 1e-3f);
        EXPECT_NEAR(f.pivot.z, 0, 1e-3f);
    }
}

TEST(FitPoints, ATurnedCameraFitsWhatItSees) {
    // Turned a quarter about y, the camera sees the box's depth (2) across and its height up.
    const sanshi::Framing f =
        sanshi::FitPoints(kBox, eng::Quat::euler({0, 90, 0}), {100, 200}, {{0, 0}, {100, 200}}, 0, 1000);
    EXPECT_NEAR(f.orthographicSize, 200 / (2 * 50.0f), 1e-3f) << "2 units across 100 px";
}

// A row of blocks along x: wide in the forward view, one block across in the right view.
const char* const kRow =
    R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
       { "kind": "ground", "cell": [2, 0, 0] }, { "kind": "ground", "cell": [3, 0, 0] },
       { "kind": "ground", "cell": [4, 0, 0] }, { "kind": "ground", "cell": [5, 0, 0] })";

bool AllOnScreen(LevelWorld& w, Vec2 screen) {
    for (size_t i = 0; i < w.level.pieces.size(); ++i)
        for (float dx : {-1.5f, 1.5f}) {
            const Vec2 s = w.ScreenOf(w.Pos(i) + Vec3{dx, 1.5f, 0});
            if (s.x < 0 || s.y < 0 || s.x > screen.x || s.y > screen.y) return false;
        }
    return true;
}

TEST(CameraFraming, FollowsTheScreenWhenItIsResizedOrTurned) {
    LevelWorld w(Level(kRow));
    w.world.app().setScreenSize(390, 844);
    w.Frames(1);
    EXPECT_TRUE(AllOnScreen(w, {390, 844}));
    const float upright = w.Camera().orthographicSize;
    w.world.app().setScreenSize(844, 390);
    w.Frames(1);
    EXPECT_TRUE(AllOnScreen(w, {844, 390}));
    EXPECT_LT(w.Camera().orthographicSize, upright) << "sideways the row is shown larger";
}

TEST(CameraFraming, TheTurnCarriesTheFramingWithoutAJump) {
    LevelWorld w(Level(kRow));
    w.world.app().setScreenSize(390, 844);
    w.Frames(1);
    const float before = w.Camera().orthographicSize;
    sanshi::MessageManager::Run(sanshi::MsgKey::ClickRight);
    float last = w.Camera().orthographicSize, biggestStep = 0;
    auto* camera = w.level.camera->getComponent<sanshi::CameraController>();
    while (camera->Turning()) {
        w.Frames(1);
        const float now = w.Camera().orthographicSize;
        biggestStep = std::max(biggestStep, std::abs(now - last) / before);
        last = now;
    }
    EXPECT_LT(last, before * 0.8f) << "one block across is framed much closer than six";
    EXPECT_LT(biggestStep, 0.15f) << "no frame of the turn jumps";
    w.Frames(1);
    EXPECT_NEAR(w.Camera().orthographicSize, last, 1e-4f * before) << "the framing at the turn's end stays";
    EXPECT_TRUE(AllOnScreen(w, {390, 844}));
}

// A frame whose inputs did not change keeps the framing; any input that changes between two
// frames (a point moved in place, the margin, the level's size hint) is fitted again at once.
TEST(CameraFraming, AnInputChangedBetweenFramesIsFittedAgainAtOnce) {
    struct Case {
        const char* what;
        void (*setUp)(sanshi::CameraFraming&);  // before the first frame; may be null
        void (*change)(sanshi::CameraFraming&);
    };
    // The row is framed by its width: the level's size hint draws it larger than the margin's fit
    // would. A hint of 100 units puts the margin to work.
    const auto smallHint = [](sanshi::CameraFraming& f) { f.hintSize = 100; };
    const Case cases[] = {
        {"a point moved in place", nullptr, [](sanshi::CameraFraming& f) { f.points.front().x -= 100; }},
        {"a point added", nullptr,
         [](sanshi::CameraFraming& f) {
             f.points.push_back({200, 0, 0});
         }},
        {"a size hint that gives the margin way", nullptr, smallHint},
        {"a wider margin", smallHint, [](sanshi::CameraFraming& f) { f.marginFraction = 0.3f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelWorld w(Level(kRow));
        auto* framing = w.level.camera->getComponent<sanshi::CameraFraming>();
        ASSERT_NE(framing, nullptr);
        if (c.setUp) c.setUp(*framing);
        w.world.app().setScreenSize(390, 844);
        w.Frames(2);
        const float before = w.Camera().orthographicSize;
        w.Frames(1);
        EXPECT_EQ(w.Camera().orthographicSize, before) << "nothing changed";
        c.change(*framing);
        w.Frames(1);
        const float after = w.Camera().orthographicSize;
        EXPECT_NE(after, before);
    }
}

}  // namespace
