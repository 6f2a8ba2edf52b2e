// The order a level is built in is the order its components' creation hooks run, and the game
// relies on it: the registry first (it binds "Win" before anyone else and exists before any
// block joins it), then the camera, the pieces in file order, the character, and the HUD last.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ui/ui_manager.h"
#include "game/world/block_base.h"
#include "game/world/camera_controller.h"
#include "game/world/level_manager.h"
#include "game/world/level_world.h"

namespace {

using leveltest::Level;
using leveltest::LevelWorld;

// Where the first component of type T stands in creation order; -1 if there is none.
template <class T>
int FirstOf(const std::vector<eng::Component*>& all) {
    auto it = std::find_if(all.begin(), all.end(), [](eng::Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

int IndexOf(const std::vector<eng::Component*>& all, const eng::Component* c) {
    auto it = std::find(all.begin(), all.end(), c);
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

TEST(LevelBuildOrder, RegistryCameraPiecesInFileOrderCharacterThenTheHud) {
    LevelWorld w(Level(R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "sand", "cell": [1, 0, 0] },
                          { "kind": "ground", "cell": [2, 0, 0] }, { "kind": "coin", "cell": [2, 1, 0] },
                          { "kind": "gate", "cell": [1, 1, 0] })"),
                 {.hud = true});
    const std::vector<eng::Component*> all = w.world.findObjectsOfType<eng::Component>(/*includeInactive=*/true);
    const int registry = FirstOf<sanshi::LevelManager>(all);
    const int camera = FirstOf<sanshi::CameraController>(all);
    const int character = FirstOf<sanshi::PlayerController>(all);
    const int hud = FirstOf<sanshi::UImanager>(all);
    ASSERT_GE(registry, 0);
    EXPECT_LT(registry, camera);
    int last = camera;
    for (size_t i = 0; i < w.level.pieces.size(); ++i) {
        // The piece's first component is where its creation hooks begin.
        const std::vector<eng::Component*> own = w.Piece(i).getComponents<eng::Component>();
        ASSERT_FALSE(own.empty()) << "piece " << i;
        const int at = IndexOf(all, own.front());
        EXPECT_GT(at, last) << "piece " << i;
        last = at;
    }
    EXPECT_GT(character, last);
    EXPECT_GT(hud, character);
}

}  // namespace
