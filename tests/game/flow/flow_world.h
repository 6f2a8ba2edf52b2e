// A headless game world for the game-flow and UI tests: its own data folder, a fixed wall
// clock, a scripted advertising service, the real UI templates and stand-in sounds, and every
// process-wide static of the game reset on the way in and out (as in a fresh process).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/screens/templates.h"
#include "content/screens/ui_parts.h"
#include "engine/ads/ads.h"
#include "engine/ads/fake_ads.h"
#include "engine/app/app.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/core/message_manager.h"
#include "game/game/game_ads.h"
#include "game/game/game_manager.h"
#include "game/ui/ui_manager.h"
#include "game/util/game_obj_pool.h"

namespace flowtest {

constexpr float kDt = 1.0f / 60.0f;
inline const eng::DateTime kMorning{2024, 3, 7, 9, 0, 0};
inline const char* const kBom = "\xEF\xBB\xBF";

// A data folder of its own, removed with the object.
struct DataDir {
    std::string path;
    DataDir() {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "flow";
        for (char& c : name)
            if (c == '/') c = '_';
        path = (std::filesystem::temp_directory_path() /
                ("sanshi-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + name))
                   .string();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~DataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    std::string file(const std::string& name) const { return path + "/data/" + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
    std::optional<std::string> read(const std::string& name) const { return eng::files::readAllText(file(name)); }
    void write(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(path + "/data");
        ASSERT_TRUE(eng::files::writeAllText(file(name), bytes));
    }
};

inline void ResetGameStatics() {
    sanshi::GameManager::ResetStatics();
    sanshi::UIManagerBase::Instance.reset();
    sanshi::MessageManager::Clear();
    sanshi::GameObjPool::Clear();
    sanshi::GameAds::ResetForTests();
}

// The six sounds of the manager and the click of the buttons, one second of silence each.
inline void RegisterTestSounds() {
    for (const char* name :
         {"ChangeClip", "ChangeClipBack", "Button1", "GetScore", "PlayerScale1", "PlayerScale2", "Button2"})
        eng::Assets::registerClip(name, std::make_shared<eng::AudioClip>(name, 1000, std::vector<std::int16_t>(1000)));
}

struct FlowWorld {
    eng::World world;
    eng::FakeAds* ads = nullptr;

    explicit FlowWorld(const DataDir& data, eng::DateTime now = kMorning) {
        ResetGameStatics();
        // Registered assets and picture folders are process-wide too: a build list run by an
        // earlier test must not lend this one the shipped hint pictures.
        eng::Assets::clear();
        world.app().setDataPath(data.path);
        world.app().setNow(now);
        eng::AdsSettings settings;
        settings.gameId = "1234567";
        world.system<eng::Ads>().configure(settings);
        ads = world.system<eng::Ads>().setService(std::make_unique<eng::FakeAds>());
        sanshi::screens::RegisterUiTemplates();
        RegisterTestSounds();
        world.makeCurrent();
    }
    ~FlowWorld() { ResetGameStatics(); }
    FlowWorld(const FlowWorld&) = delete;
    FlowWorld& operator=(const FlowWorld&) = delete;

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    void seconds(float s) { frames(static_cast<int>(std::ceil(s / kDt))); }
    // Long enough for any fade, dialog tween or scene load to finish.
    void settle() { seconds(sanshi::screens::kFadeSeconds + 0.3f); }

    eng::Input& input() { return world.system<eng::Input>(); }
    // Press in one frame, release in the next, at the centre of the element.
    void tap(eng::GameObject& element) {
        eng::Canvas::layoutAll(world);
        eng::Vec2 c = eng::rectTransformOf(element).screenRect().center();
        input().tap(c);
        frames(2);
    }
    const std::deque<eng::PlayRecord>& plays() { return world.system<eng::AudioSystem>().plays(); }
    eng::GameObject* find(const std::string& name) { return world.find(name); }
};

}  // namespace flowtest

namespace flowtest {

// Scenes 0 .. count-1, each a marker object "Scene<i>" with the UI canvas, the fade panel and a
// host of delayed actions; scene 0 also holds the game manager, and every scene a UI manager.
inline std::vector<eng::SceneBuilder> MarkerScenes(int count, bool useEnergy = false) {
    std::vector<eng::SceneBuilder> list;
    for (int i = 0; i < count; ++i)
        list.push_back([i, useEnergy](eng::World& w) {
            if (i == 0) sanshi::screens::Manager(w, useEnergy, true);
            w.createObject("Scene" + std::to_string(i));
            eng::GameObject* canvas = sanshi::screens::MainCanvas(w);
            w.createObject("UImanager", &canvas->transform())->addComponent<sanshi::UImanager>();
            sanshi::screens::DelayHost(w);
            sanshi::screens::FadePanel(w);
        });
    return list;
}

// Starts the game on scene 0 and runs its first frame (the manager reads its files then).
inline void StartGame(FlowWorld& f, std::vector<eng::SceneBuilder> scenes) {
    f.world.setBuildList(std::move(scenes));
    f.world.loadSceneNow(0);
    f.frames(1);
}

}  // namespace flowtest

#include "content/screens/screens.h"

namespace flowtest {

// Scene 0 with the manager, level select as a marker scene, then `levels` level scenes that
// hold only the HUD and a marker "Level<n>".
inline std::vector<eng::SceneBuilder> HudScenes(int levels, bool useEnergy = false) {
    auto list = MarkerScenes(2, useEnergy);
    for (int n = 1; n <= levels; ++n)
        list.push_back([n](eng::World& w) {
            w.createObject("Level" + std::to_string(n));
            sanshi::screens::AddLevelHud(w);
        });
    return list;
}

// Records the runs of bus keys, as the camera and the level would receive them.
struct BusRecorder {
    std::vector<std::string> runs;
    std::vector<std::shared_ptr<int>> tokens;
    void listen(std::string_view key) {
        std::string k(key);
        sanshi::MessageManager::BindAction(key, eng::Action<>([this, k] { runs.push_back(k); }));
    }
};

}  // namespace flowtest
