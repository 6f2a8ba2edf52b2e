// Ground tiles show the highlight material while the pointer is over them.
#include "game/world/ground.h"

#include "engine/assets/assets.h"
#include "engine/render/material.h"
#include "game/world/level_world.h"

namespace {

using leveltest::Level;
using leveltest::LevelWorld;
using leveltest::Vec3;

// Pieces are numbered in list order, so Piece(0) is the tile at x = 0 and Piece(1) the one at x =
// 1.
const std::string kTwo = R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] })";

// The renderer may sit on the piece or on a child. The result is dereferenced unchecked, so use it
// only for pieces that have one.
eng::Renderer& RendererOf(LevelWorld& w, size_t i) {
    return *w.Piece(i).getComponentInChildren<eng::Renderer>();
}

TEST(GroundHighlight, TheTileUnderTheMouseWearsTheHighlightAndGetsItsOwnLookBack) {
    LevelWorld w(Level(kTwo));
    w.Frames(2);
    // Taken before the pointer moves, while both tiles still wear their own look. The later checks
    // compare pointers, so the tile must get back this very material, not an equal copy.
    const eng::MaterialPtr own0 = RendererOf(w, 0).sharedMaterial();
    const eng::MaterialPtr own1 = RendererOf(w, 1).sharedMaterial();
    const eng::MaterialPtr highlight = eng::Assets::loadMaterial("Choose_mat");
    ASSERT_TRUE(highlight);
    EXPECT_NE(own0, own1);  // each tile has its own copy
    w.Input().movePointer(w.ScreenOf(w.Pos(1) + Vec3{0, 1.5f, 0}));
    w.Frames(2);
    EXPECT_EQ(sanshi::LevelManager::ChooseBlock.get(), &w.Piece(1));
    EXPECT_EQ(RendererOf(w, 1).sharedMaterial(), highlight);
    EXPECT_EQ(RendererOf(w, 0).sharedMaterial(), own0);
    w.Input().movePointer({5, 5});  // the empty sky in a corner
    w.Frames(2);
    EXPECT_EQ(sanshi::LevelManager::ChooseBlock.get(), nullptr);
    EXPECT_EQ(RendererOf(w, 1).sharedMaterial(), own1);
}

TEST(GroundHighlight, ATileOfSeveralRenderersHighlightsAndRestoresTheOnesActiveAtCreation) {
    LevelWorld w(Level(kTwo));
    w.Player().setEnabled(false);  // the choice is set by hand here, not by the pointer ray
    eng::GameObject* tile = w.world.createObject("tile");
    std::vector<eng::MeshRenderer*> parts;
    w.world.batch([&] {
        for (const char* name : {"a", "b", "hidden"}) {
            eng::GameObject* part = w.world.createObject(name, &tile->transform());
            parts.push_back(part->addComponent<eng::MeshRenderer>());
            // Each part gets a material named after it, so a restore that mixed the parts up would
            // show.
            parts.back()->setSharedMaterial(std::make_shared<eng::Material>(name));
        }
        // Switched off before Ground is added, so this part is inactive when Ground gathers its
        // renderers.
        parts[2]->gameObject().setActive(false);
        tile->addComponent<sanshi::Ground>();
    });
    // Read back from the parts after the batch instead of kept from the loop, so the checks hold
    // whether or not Ground replaced the materials on creation; the names still tie each one to
    // its part.
    const eng::MaterialPtr a = parts[0]->sharedMaterial(), b = parts[1]->sharedMaterial();
    const eng::MaterialPtr hidden = parts[2]->sharedMaterial();
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(hidden->name, "hidden");
    // Active again before the highlight comes, so its unchanged look below shows that the set of
    // renderers is fixed at creation, not that inactive ones are skipped at each change.
    parts[2]->gameObject().setActive(true);
    const eng::MaterialPtr highlight = eng::Assets::loadMaterial("Choose_mat");
    sanshi::LevelManager::ChooseBlock = tile;
    w.Frames(1);
    EXPECT_EQ(parts[0]->sharedMaterial(), highlight);
    EXPECT_EQ(parts[1]->sharedMaterial(), highlight);
    EXPECT_EQ(parts[2]->sharedMaterial(), hidden);  // not collected: never changes
    sanshi::LevelManager::ChooseBlock = nullptr;
    w.Frames(1);
    EXPECT_EQ(parts[0]->sharedMaterial(), a);
    EXPECT_EQ(parts[1]->sharedMaterial(), b);
}

TEST(GroundHighlight, InTouchModeNothingIsChosenWithoutAFingerDown) {
    LevelWorld w(Level(kTwo), {.mouse = false});
    w.Frames(2);
    w.Input().movePointer(w.ScreenOf(w.Pos(1) + Vec3{0, 1.5f, 0}));
    // Several frames, so that a choice made late would be caught too.
    for (int i = 0; i < 5; ++i) {
        w.Frames(1);
        EXPECT_EQ(sanshi::LevelManager::ChooseBlock.get(), nullptr);
        EXPECT_NE(RendererOf(w, 1).sharedMaterial(), eng::Assets::loadMaterial("Choose_mat"));
    }
    w.Input().press(w.ScreenOf(w.Pos(1) + Vec3{0, 1.5f, 0}), /*touch=*/true);
    w.Frames(1);
    EXPECT_EQ(sanshi::LevelManager::ChooseBlock.get(), &w.Piece(1));
}

}  // namespace
