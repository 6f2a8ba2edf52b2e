// Every shipped level in the oblique view, each axis view and halfway through each turn, at
// every screen shape the game is made for: the whole level in view and clear of the HUD (the
// refused tap's longest line showing), no text on text, every button on screen and big enough
// for a thumb. Each level also tells the smallest face the player taps, the character's height
// and the smallest button, per shape, and says when a level cannot show its faces at a thumb's
// size on the small 16:9 phone.
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "content/level_loader.h"
#include "content/screens/screens.h"
#include "game/player/tap_judge.h"
#include "game/ui/hud_layout.h"
#include "game/ui/refusal_line.h"
#include "game/ui/ui_manager.h"
#include "game/world/camera_framing.h"
#include "game/world/level_world.h"
#include "screen_check.h"

namespace {

using screencheck::Findings;
using screencheck::kShapes;
using screencheck::Shape;

std::string ReadLevel(int n) {
    char name[16];
    std::snprintf(name, sizeof name, "/levels/%02d.json", n);
    std::ifstream in(testcontent::dir() + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int ShippedLevels() {
    int n = 0;
    while (!ReadLevel(n + 1).empty()) ++n;
    return n;
}

struct Figures {
    float face = 1e9f, character = 1e9f, button = 1e9f;
};

// A level built with its HUD, looked at through every view at every shape.
class LevelOnEveryShape {
public:
    explicit LevelOnEveryShape(int number) : number_(number), text_(ReadLevel(number)) {
        sanshi::GameManager::CurLevel = number;
        world_ = std::make_unique<leveltest::LevelWorld>(text_, leveltest::Options{.hud = true});
        data_ = *sanshi::parseLevel(text_, "level.json").level;
        world_->Frames(2);
    }

    leveltest::LevelWorld& W() { return *world_; }

    // Looks at the level as it stands now at every shape, with the refused tap's longest line up.
    void LookAtEveryShape(const std::string& view, bool midTurn) {
        for (const Shape& s : kShapes) {
            W().world.app().setScreenSize(s.w, s.h);
            SayLongestRefusal();
            W().Frames(1);
            const eng::Vec2 screen{static_cast<float>(s.w), static_cast<float>(s.h)};
            const std::string where = "level " + std::to_string(number_) + " " + view + " at " + s.Name();
            const screencheck::UiParts ui = screencheck::CollectUi(W().world, nullptr);
            Findings here;
            screencheck::CheckUi(ui, screen, where, here);
            screencheck::CheckLevel(W().world, ui, screen, where, here);
            findings.faults.insert(findings.faults.end(), here.faults.begin(), here.faults.end());
            if (midTurn) continue;
            Figures& fig = figures[s.Name()];
            fig.button = std::min(fig.button, here.smallestButton);
            fig.face = std::min(fig.face, SmallestFace(view, screen));
            if (view == "oblique") fig.character = std::min(fig.character, CharacterHeight(screen));
        }
    }

    void SayLongestRefusal() {
        auto* line = W().world.findObjectOfType<sanshi::RefusalLine>(true);
        ASSERT_NE(line, nullptr) << "the HUD has no line for refused taps";
        std::string_view longest;
        for (int i = 0; i <= static_cast<int>(sanshi::TapRefusal::Busy); ++i) {
            const std::string_view t = sanshi::RefusalText(static_cast<sanshi::TapRefusal>(i));
            if (eng::decodeUtf8(t).size() > eng::decodeUtf8(longest).size()) longest = t;
        }
        line->Say(longest);
    }

    // Every view in turn, from the oblique view and back, looked at halfway through each turn too.
    void LookThroughEveryView() {
        LookAtEveryShape("oblique", false);
        const std::pair<const char*, std::string_view> views[] = {{"right", sanshi::MsgKey::ClickRight},
                                                                  {"top", sanshi::MsgKey::ClickUp},
                                                                  {"forward", sanshi::MsgKey::ClickForward}};
        for (const auto& [name, key] : views) {
            sanshi::MessageManager::Run(key);
            W().Seconds(0.3f);
            LookAtEveryShape(std::string("turning to ") + name, true);
            W().Seconds(1);
            LookAtEveryShape(name, false);
            sanshi::MessageManager::Run(sanshi::MsgKey::ClickOrig);
            W().Seconds(0.4f);
            LookAtEveryShape(std::string("turning back from ") + name, true);
            W().Seconds(1);
        }
    }

    // The face of each block the player taps (its top in the oblique view, the face toward the
    // viewer in an axis view), in pixels across its narrower way.
    float SmallestFace(const std::string& view, eng::Vec2 screen) {
        eng::Camera& cam = W().Camera();
        const eng::Mat4 clip = cam.viewProjectionMatrix();
        eng::Vec3 n{0, 1, 0}, a{1, 0, 0}, b{0, 0, 1};
        if (view == "right") n = {1, 0, 0}, a = {0, 1, 0}, b = {0, 0, 1};
        if (view == "forward") n = {0, 0, -1}, a = {1, 0, 0}, b = {0, 1, 0};
        float smallest = 1e9f;
        for (size_t i = 0; i < data_.pieces.size(); ++i) {
            if (!sanshi::isWalkable(data_.pieces[i].kind) || !W().level.pieces[i]) continue;
            const eng::Vec3 c = W().Pos(i) + n * 1.5f;
            auto px = [&](eng::Vec3 p) { return screencheck::ToPixels(clip, p, screen); };
            const eng::Vec2 o = px(c - a * 1.5f - b * 1.5f);
            const eng::Vec2 e1 = px(c + a * 1.5f - b * 1.5f) - o, e2 = px(c - a * 1.5f + b * 1.5f) - o;
            const float area = std::abs(e1.x * e2.y - e1.y * e2.x);
            const float l1 = std::hypot(e1.x, e1.y), l2 = std::hypot(e2.x, e2.y);
            if (l1 <= 0 || l2 <= 0) continue;
            smallest = std::min({smallest, area / l1, area / l2});
        }
        return smallest;
    }

    float CharacterHeight(eng::Vec2 screen) {
        const eng::Mat4 clip = W().Camera().viewProjectionMatrix();
        screencheck::Box box;
        for (eng::MeshRenderer* r : W().PlayerObject().getComponentsInChildren<eng::MeshRenderer>())
            for (const eng::Vec3& c : screencheck::Corners(r->mesh->bounds()))
                box.Add(screencheck::ToPixels(clip, r->transform().transformPoint(c), screen));
        return box.H();
    }

    // The level's own fixed framing (the level file's pivot and size), as levels were framed
    // before the framing was computed.
    void FixedFraming() {
        W().level.camera->getComponent<sanshi::CameraFraming>()->setEnabled(false);
        W().level.pivot->transform().setPosition(data_.camera.pivot * sanshi::kCellSize);
        W().Camera().orthographicSize = data_.camera.orthographicSize;
    }

    Findings findings;
    std::map<std::string, Figures> figures;

private:
    int number_;
    std::string text_;
    sanshi::LevelData data_;
    std::unique_ptr<leveltest::LevelWorld> world_;
};

class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, FitsEveryShapeInEveryViewWithTheHudClearOfIt) {
    const int level = GetParam();
    if (level > ShippedLevels()) GTEST_SKIP() << "the game ships fewer levels";
    LevelOnEveryShape look(level);
    look.LookThroughEveryView();
    for (const std::string& fault : look.findings.faults) ADD_FAILURE() << fault;
    for (const Shape& s : kShapes) {
        const Figures& f = look.figures[s.Name()];
        std::printf("level %d at %s: smallest tapped face %.0f px, character %.0f px, smallest button %.0f px\n", level,
                    s.Name().c_str(), f.face, f.character, f.button);
    }
    // Reported, not failed: a level whose faces cannot reach a thumb's size on the small phone.
    if (look.figures["360x640"].face < screencheck::kTarget)
        std::printf("level %d is too large to show its faces at %.0f px on 360x640: %.0f px\n", level,
                    screencheck::kTarget, look.figures["360x640"].face);
}

// On the 16:9 screens the fixed framing was made for, a level is drawn no smaller than it was
// there wherever that framing showed it whole in the part of the screen the HUD leaves free.
TEST_P(EveryLevel, IsDrawnNoSmallerThanItsFixedFramingDrewItAt16By9) {
    const int level = GetParam();
    if (level > ShippedLevels()) GTEST_SKIP() << "the game ships fewer levels";
    for (const Shape s : {Shape{360, 640}, Shape{540, 960}}) {
        SCOPED_TRACE(s.Name());
        const eng::Vec2 screen{static_cast<float>(s.w), static_cast<float>(s.h)};
        LevelOnEveryShape look(level);
        look.W().world.app().setScreenSize(s.w, s.h);
        look.W().Frames(1);
        const float computed = look.SmallestFace("oblique", screen);
        look.FixedFraming();
        look.W().Frames(1);
        Findings f;
        const eng::Rect free = look.W().world.findObjectOfType<sanshi::HudLayout>()->FreeArea();
        screencheck::CheckLevel(look.W().world, screencheck::CollectUi(look.W().world, nullptr), screen, "fixed", f,
                                free);
        const float fixed = look.SmallestFace("oblique", screen);
        std::printf("level %d at %s: face %.1f px computed, %.1f px fixed (%s)\n", level, s.Name().c_str(), computed,
                    fixed, f.faults.empty() ? "whole" : "cut");
        if (f.faults.empty()) {
            EXPECT_GE(computed, fixed - 0.5f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryLevel, ::testing::Range(1, 31));

// The check itself catches a level framed as it used to be, by the level file's fixed size made
// for a 16:9 screen: on a tall phone the sides of the first levels are lost, and in the desktop
// window the flat views of the garage levels run off the screen, and level 17's top view lies
// under the level's name.
TEST(EveryScreenShapeCheck, FindsTheLevelsThatAFixedFramingCuts) {
    struct Case {
        int level;
        Shape shape;
        std::string_view view;   // the request key, empty for the oblique view
        bool underText = false;  // drawn under the HUD's texts rather than off the screen
    };
    const Case cases[] = {{1, {390, 844}, ""},
                          {4, {390, 844}, ""},
                          {5, {390, 844}, ""},
                          {6, {390, 844}, ""},
                          {7, {390, 844}, ""},
                          {12, {540, 960}, sanshi::MsgKey::ClickUp},
                          {13, {540, 960}, sanshi::MsgKey::ClickForward},
                          {13, {540, 960}, sanshi::MsgKey::ClickUp},
                          {14, {540, 960}, sanshi::MsgKey::ClickUp},
                          {17, {540, 960}, sanshi::MsgKey::ClickUp, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at " + c.shape.Name() + " " + std::string(c.view));
        LevelOnEveryShape look(c.level);
        look.FixedFraming();
        look.W().world.app().setScreenSize(c.shape.w, c.shape.h);
        if (!c.view.empty()) look.W().View(c.view);
        look.W().Frames(1);
        const eng::Vec2 screen{static_cast<float>(c.shape.w), static_cast<float>(c.shape.h)};
        Findings f;
        screencheck::CheckLevel(look.W().world, screencheck::CollectUi(look.W().world, nullptr), screen, "fixed", f);
        const bool cut = std::any_of(f.faults.begin(), f.faults.end(), [&](const std::string& fault) {
            if (c.underText) return fault.find("lies under text") != std::string::npos;
            return fault.find("leaves the screen") != std::string::npos ||
                   fault.find("wholly off screen") != std::string::npos;
        });
        EXPECT_TRUE(cut) << "the fixed framing showed the whole level";
    }
}

}  // namespace
