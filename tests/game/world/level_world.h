// A headless level built from a small level text through the real loader and scene builder,
// stepped at a fixed 60 frames a second, with the game's statics reset on the way in and out.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/layers.h"
#include "content/level_loader.h"
#include "content/level_scene.h"
#include "engine/input/input.h"
#include "engine/nav/nav.h"
#include "engine/render/camera.h"
#include "game/core/message_manager.h"
#include "game/flow/flow_world.h"
#include "game/game/game_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/ui_manager_base.h"
#include "game/world/camera_controller.h"
#include "game/world/can_move_player.h"
#include "game/world/level_manager.h"
#include "test_content.h"

namespace leveltest {

using eng::Vec3;
using flowtest::kDt;
using sanshi::MessageManager;
using sanshi::MsgKey;

// A level text: `pieces` is the inside of the pieces list.
inline std::string Level(const std::string& pieces, const std::string& player = "[0, 1, 0]",
                         const std::string& more = "") {
    return R"({ "format": 1, "title": "t", "player": )" + player +
           R"(, "camera": { "pivot": [1, 0, 1], "size": 12 }, )" + more + R"( "pieces": [ )" + pieces + " ] }";
}

// Records the runs of bus keys, in order, with the frame's game time.
struct BusLog {
    struct Run {
        std::string key;
        double time;
    };
    std::vector<Run> runs;
    eng::World* world = nullptr;

    void Watch(std::string_view key) {
        std::string k(key);
        MessageManager::BindAction(key, eng::Action<>([this, k] { runs.push_back({k, world->time().time}); }));
    }
    void WatchBool(std::string_view key) {
        std::string k(key);
        MessageManager::BindAction<bool>(key, eng::Action<bool>([this, k](bool b) {
                                             runs.push_back({k + (b ? ":true" : ":false"), world->time().time});
                                         }));
    }
    std::vector<std::string> Keys() const {
        std::vector<std::string> out;
        for (const Run& r : runs) out.push_back(r.key);
        return out;
    }
    int Count(const std::string& key) const {
        int n = 0;
        for (const Run& r : runs) n += r.key == key;
        return n;
    }
};

struct Options {
    bool hud = false;
    bool mouse = true;  // GameManager.PC
    // Stand-in sounds of the pieces, registered before the level is built so that their
    // sources get clips.
    std::vector<std::string> pieceSounds = {};
};

class LevelWorld {
public:
    testsupport::CleanProcess clean;  // first: made before the world, gone after it
    flowtest::DataDir data;
    eng::World world;
    sanshi::LevelObjects level;
    BusLog bus;

    explicit LevelWorld(const std::string& text, Options options = {}) {
        world.makeCurrent();
        world.app().setDataPath(data.path);
        sanshi::screens::RegisterUiTemplates();
        flowtest::RegisterTestSounds();
        for (const std::string& name : options.pieceSounds)
            eng::Assets::registerClip(name,
                                      std::make_shared<eng::AudioClip>(name, 1000, std::vector<std::int16_t>(1000)));
        eng::GameObject* gm = world.createObject("GameManager");
        gm->addComponent<eng::AudioSource>();
        gm->addComponent<sanshi::GameManager>()->PC = options.mouse;
        sanshi::LevelLoad load = sanshi::parseLevel(text, "test.json");
        EXPECT_TRUE(load) << load.error;
        if (load) level = sanshi::buildLevel(world, *load.level, {.hud = options.hud});
        bus.world = &world;
    }
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }
    // A view request through the bus, as the HUD's buttons run it, and the whole turn.
    void View(std::string_view key) {
        MessageManager::Run(key);
        Seconds(1.1f);
    }

    eng::GameObject& Piece(size_t i) { return *level.pieces.at(i); }
    Vec3 Pos(size_t i) { return Piece(i).transform().position(); }
    eng::GameObject& PlayerObject() { return *level.player; }
    Vec3 PlayerPos() { return level.player->transform().position(); }
    sanshi::PlayerController& Player() { return *level.player->getComponent<sanshi::PlayerController>(); }
    sanshi::CanMovePlayer& Riding() { return *level.player->getComponent<sanshi::CanMovePlayer>(); }
    eng::NavAgent& Agent() { return *level.player->getComponent<eng::NavAgent>(); }
    sanshi::LevelManager& Registry() { return *level.registry->getComponent<sanshi::LevelManager>(); }
    eng::Camera& Camera() { return *level.camera->getComponent<eng::Camera>(); }
    eng::Input& Input() { return world.system<eng::Input>(); }

    eng::Vec2 ScreenOf(Vec3 p) {
        const Vec3 s = Camera().worldToScreenPoint(p);
        return {s.x, s.y};
    }
    // A tap on the top face of a block (press, then release a frame later), and a frame after.
    void TapTop(const eng::GameObject& block, bool touch = false) {
        Input().tap(ScreenOf(block.transform().position() + Vec3{0, 1.5f, 0}), touch);
        Frames(3);
    }
    // Walks there by taps and waits until the walk is over.
    void WalkTo(const eng::GameObject& block, float maxSeconds = 8) {
        TapTop(block);
        for (int i = 0; i < static_cast<int>(maxSeconds / kDt) && Player().IsWalking(); ++i) Frames(1);
    }
    int Plays(const std::string& clip) {
        int n = 0;
        for (const eng::PlayRecord& r : world.system<eng::AudioSystem>().plays()) n += r.clip == clip;
        return n;
    }
};

// The text of shipped level `n`, to build it in a test's own world.
inline std::string ShippedLevelText(int n) {
    const std::string file = sanshi::levelFilePath(testcontent::dir(), n);
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << file;
    return s.str();
}

// Horizontal distance.
inline float Flat(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace leveltest
