// What the scene builder makes of each puzzle piece of a level file.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "game/tween/material_animations.h"
#include "game/world/garage.h"
#include "game/world/mechanism.h"
#include "game/world/sand.h"
#include "tests/game/puzzle/puzzle_world.h"

namespace puzzletest {
namespace {

// Builds one level text holding the puzzle piece kinds, from which every test here loads a fresh
// world and checks the objects the loader made: their tags, layers, colliders, components, sound
// clips and links. Ground runs along z = 0 with the stone and the portals one cell above it, while
// sand, garage and both mechanisms form a second strip at z = 1. The tests find pieces by cell, so
// moving one in the text means changing its lookups too. Portal "a" and the garage name pieces
// that come later in the text, so the link checks also cover forward references.
std::string AllPieces() {
    return Row(0, 4) + ", " + Piece("stone", 1, 1, 0) + ", " + Piece("portal", 2, 1, 0, R"("id": "a", "link": "b")") +
           ", " + Piece("portal", 3, 1, 0, R"("id": "b", "link": "a")") + ", " + Piece("sand", 0, 0, 1) + ", " +
           Piece("garage", 1, 0, 1, R"("mechanism": "m1")") + ", " + Piece("mechanism", 2, 0, 1, R"("id": "m1")") +
           ", " + Piece("mechanism", 3, 0, 1, R"("id": "m2", "variant": 2)");
}

// Searches direct children only and returns the first match, or null when no child carries the
// component.
template <class T>
T* InChild(eng::GameObject& o) {
    for (eng::Transform* c : o.transform().children())
        if (T* t = c->gameObject().getComponent<T>()) return t;
    return nullptr;
}

// False both for a missing box and for a solid one, so a failed check does not tell which.
bool TriggerOn(eng::GameObject& o) {
    auto* box = o.getComponent<eng::BoxCollider>();
    return box && box->isTrigger;
}

TEST(PuzzlePieces, StonesAreTaggedRidingBodiesWithTheirSoundAndTheirLookOnTheFirstChild) {
    PuzzleWorld w(Level(AllPieces()));
    eng::GameObject& stone = *w.At(1, 1, 0);
    EXPECT_EQ(stone.tag(), "Stone");
    EXPECT_EQ(stone.layer(), sanshi::kStoneLayer);
    auto* box = stone.getComponent<eng::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isTrigger);
    // Three units is the spacing of cells, so the box fills the stone's cell: cell (1,1,0) is
    // centred on (3,3,0).
    ExpectNear(box->size, {3, 3, 3});
    ASSERT_NE(stone.getComponent<eng::Rigidbody>(), nullptr);
    EXPECT_FALSE(stone.getComponent<eng::Rigidbody>()->useGravity);
    EXPECT_NE(stone.getComponent<sanshi::CanMoveBlock>(), nullptr);
    EXPECT_NE(stone.getComponent<sanshi::PushStone>(), nullptr);
    ASSERT_NE(stone.getComponent<eng::AudioSource>()->clip, nullptr);
    EXPECT_EQ(stone.getComponent<eng::AudioSource>()->clip->name, "Push");
    // The highlight swaps the material on the first child's renderer, so the look has to sit there
    // and not on the stone itself.
    EXPECT_NE(stone.transform().child(0)->gameObject().getComponent<eng::Renderer>(), nullptr);
}

TEST(PuzzlePieces, PortalsAreLinkedTriggersWithASwitchedOffSphereEach) {
    PuzzleWorld w(Level(AllPieces()));
    auto* a = w.At(2, 1, 0)->getComponent<sanshi::Portal>();
    auto* b = w.At(3, 1, 0)->getComponent<sanshi::Portal>();
    ASSERT_TRUE(a && b);
    // The links are compared as component pointers, in both directions, because each portal names
    // its partner separately.
    EXPECT_EQ(a->linkPortal.get(), b);
    EXPECT_EQ(b->linkPortal.get(), a);
    EXPECT_TRUE(TriggerOn(*w.At(2, 1, 0)));
    EXPECT_EQ(w.At(2, 1, 0)->layer(), 0);
    ASSERT_NE(a->Sphere(), nullptr);
    ASSERT_NE(b->Sphere(), nullptr);
    EXPECT_NE(a->Sphere(), b->Sphere());
    EXPECT_FALSE(a->Sphere()->activeSelf());
    // The sphere waits at its own portal's centre, here (6,3,0) for cell (2,1,0).
    ExpectNear(a->Sphere()->transform().position(), w.At(2, 1, 0)->transform().position());
}

TEST(PuzzlePieces, SandAndGaragesAreBlocksWithTheirTriggerVolumeOnAChild) {
    PuzzleWorld w(Level(AllPieces()));
    eng::GameObject& sand = *w.At(0, 0, 1);
    EXPECT_EQ(sand.layer(), sanshi::kBlockLayer);
    EXPECT_NE(sand.getComponent<sanshi::Sand>(), nullptr);
    auto* crumble = sand.getComponent<sanshi::MaterialFloatAnimation>();
    ASSERT_NE(crumble, nullptr);
    // Must stop the test on a mismatch, since the next line indexes the first entry.
    ASSERT_EQ(crumble->anims.size(), 1u);
    EXPECT_EQ(crumble->anims[0].materialProperty, eng::material::kDissolve);
    EXPECT_EQ(sand.getComponent<eng::AudioSource>()->clip->name, "Sand");
    auto* sandTrigger = InChild<sanshi::SandTrigger>(sand);
    ASSERT_NE(sandTrigger, nullptr);
    EXPECT_TRUE(TriggerOn(sandTrigger->gameObject()));

    eng::GameObject& garage = *w.At(1, 0, 1);
    EXPECT_EQ(garage.layer(), sanshi::kBlockLayer);
    EXPECT_EQ(garage.getComponent<sanshi::Garage>()->mechanism.get(), w.At(2, 0, 1)->getComponent<sanshi::Mechanism>());
    auto* bay = InChild<sanshi::GaragerTrgiger>(garage);
    ASSERT_NE(bay, nullptr);
    EXPECT_TRUE(TriggerOn(bay->gameObject()));
}

TEST(PuzzlePieces, MechanismsTakeTheirVariantAndStartingState) {
    PuzzleWorld w(Level(AllPieces()));
    struct Case {
        int x;
        bool second;
        bool solid;
    };
    // The mechanism at x = 2 gives no variant and starts with its collider off; the one at x = 3
    // has variant 2, gains a Mechanism2 beside its Mechanism and starts solid.
    for (const Case& c : {Case{2, false, false}, Case{3, true, true}}) {
        SCOPED_TRACE(c.x);
        eng::GameObject& m = *w.At(c.x, 0, 1);
        EXPECT_EQ(m.layer(), sanshi::kBlockLayer);
        ASSERT_NE(m.getComponent<sanshi::Mechanism>(), nullptr);
        EXPECT_EQ(m.getComponent<sanshi::Mechanism2>() != nullptr, c.second);
        EXPECT_EQ(m.getComponent<eng::BoxCollider>()->enabled(), c.solid);
        EXPECT_EQ(m.getComponent<sanshi::MaterialFloatAnimation>()->anims.size(), 2u);
    }
}

}  // namespace
}  // namespace puzzletest
