// The level scene builder: what a level scene holds, bad files at load time, reloads.
#include <filesystem>
#include <algorithm>
#include <fstream>

#include "content/puzzle_pieces.h"
#include "engine/core/log.h"
#include "content/piece_meshes.h"
#include "engine/render/mesh.h"
#include "engine/render/null_renderer.h"
#include "engine/ui/ui.h"
#include "game/tween/material_animations.h"
#include "game/ui/tutorial.h"
#include "game/world/coin.h"
#include "game/world/gate.h"
#include "game/world/ground.h"
#include "game/world/camera_framing.h"
#include "game/world/level_world.h"
#include "game/world/tree_block.h"

namespace {

using leveltest::Level;
using leveltest::LevelWorld;
using leveltest::Vec3;

// Builds level scenes from short JSON texts and checks the objects that come out, what gets drawn
// and logged, and how scenes replace each other. LevelWorld wraps one built level, and w.Piece(i)
// follows the order of the list below: 0 ground, 1 tree, 3 coin, 5 gate. The load and reload tests
// run an eng::World with their own build list instead, because they need real scene changes. Some
// state only exists once a frame has run, so checks on navigation, drawing and registration step
// the world first.
const std::string kPieces = R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "tree", "cell": [1, 1, 0] },
                               { "kind": "ground", "cell": [1, 0, 0] }, { "kind": "coin", "cell": [0, 1, 1] },
                               { "kind": "ground", "cell": [0, 0, 1] }, { "kind": "gate", "cell": [-1, 1, 0] })";

TEST(LevelScene, PiecesGetTheirComponentsLayersCollidersAndTriggers) {
    LevelWorld w(Level(kPieces));
    EXPECT_NE(w.Piece(0).getComponent<sanshi::Ground>(), nullptr);
    EXPECT_EQ(w.Piece(0).layer(), eng::Layers::nameToLayer("Block"));
    EXPECT_EQ(w.Pos(0), (Vec3{0, 0, 0}));
    EXPECT_FALSE(w.Piece(0).getComponent<eng::BoxCollider>()->isTrigger);
    EXPECT_EQ(w.Piece(0).getComponent<eng::BoxCollider>()->size, (Vec3{3, 3, 3}));
    EXPECT_NE(w.Piece(1).getComponent<sanshi::TreeBlock>(), nullptr);
    EXPECT_EQ(w.Piece(1).layer(), eng::Layers::nameToLayer("Tree"));
    EXPECT_NE(w.Piece(3).getComponent<sanshi::Coin>(), nullptr);
    EXPECT_TRUE(w.Piece(3).getComponent<eng::Collider>()->isTrigger);
    EXPECT_EQ(w.Pos(3), (Vec3{0, 3, 3}));
    auto* gate = w.Piece(5).getComponent<sanshi::Gate>();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(w.Piece(5).getComponent<eng::Collider>()->isTrigger);
    // The opening sound sits beside the gate, so that the gate switched off (hidden in an axis
    // view) can still sound.
    ASSERT_TRUE(gate->sound);
    EXPECT_NE(gate->sound->clip, nullptr);
    ASSERT_TRUE(gate->effect);
    EXPECT_FALSE(gate->effect->activeSelf());
    w.Piece(5).setActive(false);
    EXPECT_TRUE(gate->sound->gameObject().activeInHierarchy());
}

TEST(LevelScene, TheCharacterCarriesEverythingItsPartsExpect) {
    LevelWorld w(Level(kPieces));
    eng::GameObject& p = w.PlayerObject();
    EXPECT_EQ(p.tag(), "Player");
    // Half a cell up: the 3-unit block in cell (0, 0, 0) reaches from -1.5 to 1.5, and the
    // character's origin rests on its top.
    EXPECT_EQ(w.PlayerPos(), (Vec3{0, 1.5f, 0}));
    EXPECT_NE(p.getComponent<eng::NavAgent>(), nullptr);
    EXPECT_FALSE(p.getComponent<eng::NavAgent>()->updateRotation);  // the walk turns it
    EXPECT_NE(p.getComponent<eng::Animator>(), nullptr);
    EXPECT_NE(p.getComponent<sanshi::CanMovePlayer>(), nullptr);
    // The controller must hold the component on this very object; finding some CanMovePlayer would
    // not prove that link.
    EXPECT_EQ(w.Player().canMoveBlock, p.getComponent<sanshi::CanMovePlayer>());
    auto* fade = p.getComponent<sanshi::MaterialFloatAnimation>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->anims.size(), 3u);
    EXPECT_TRUE(fade->anims[0].renderer);
    EXPECT_NE(p.getComponent<eng::AudioSource>(), nullptr);
    EXPECT_FALSE(p.getComponent<eng::BoxCollider>()->isTrigger);
}

// Trees, gates and blocks may stand between the camera and the character or a coin: only those
// two have their hidden parts drawn as a silhouette, one extra draw a frame for each look.
TEST(LevelScene, OnlyTheCharacterAndTheCoinsAreDrawnWithASilhouetteWherePiecesHideThem) {
    LevelWorld w(Level(kPieces));
    w.Frames(1);
    // The character's body and the coins' discs, not the shadow discs lying under them.
    for (eng::MeshRenderer* r : w.world.findObjectsOfType<eng::MeshRenderer>()) {
        // A renderer without a parent gives null here, which matches neither case below, so it is
        // expected to have no silhouette.
        const eng::Transform* owner = r->transform().parent();
        const bool body = owner == &w.PlayerObject().transform() && r->gameObject().name() != "Shadow";
        const bool coin = owner && owner->gameObject().getComponent<sanshi::Coin>() && r->gameObject().name() == "Mesh";
        // Compares in both directions: a missing silhouette on the body or a coin fails, and so
        // does an extra one on anything else.
        EXPECT_EQ(r->silhouette.has_value(), body || coin) << r->gameObject().name();
    }
    // The flags above only say what should happen; recording the draws shows that the renderer
    // really issues one silhouette draw for each look.
    eng::NullRenderer renderer;
    renderer.render(w.world, 1080, 1920);
    std::vector<std::string> silhouettes;
    for (const eng::RecordedDraw& d : renderer.draws())
        if (d.kind == eng::RecordedDraw::Kind::Silhouette) silhouettes.push_back(d.name + " x" + std::to_string(d.instances));
    // Sorted so that the comparison does not depend on the order in which the renderer draws.
    std::sort(silhouettes.begin(), silhouettes.end());
    EXPECT_EQ(silhouettes, (std::vector<std::string>{"Body x1", "Mesh x1"}));  // the character, the coin
}

// A silhouette reads as behind what hides it: over every colour of the pieces that can stand
// in front (a gate's pillars and lintel, a tree, a block, a stone) the piece keeps at least half
// its own colour, and the silhouette still shifts it far enough to be seen.
TEST(LevelScene, EverySilhouetteLetsThePieceInFrontShowYetStandsOutOnIt) {
    LevelWorld w(Level(kPieces));
    w.Frames(1);
    std::vector<eng::Color> shades;
    for (eng::MeshRenderer* r : w.world.findObjectsOfType<eng::MeshRenderer>())
        if (r->silhouette) shades.push_back(*r->silhouette);
    ASSERT_FALSE(shades.empty());
    for (size_t k = 0; k < shades.size(); ++k) {
    const eng::Color* shade = &shades[k];
    SCOPED_TRACE("silhouette " + std::to_string(k));
    EXPECT_LE(shade->a, 0.5f);
    for (const eng::Mesh& front : {sanshi::meshes::gateArch(), sanshi::meshes::tree(), sanshi::meshes::groundBlock(),
                                   sanshi::meshes::stone(), sanshi::meshes::mechanismBlock()})
        for (eng::Color c : front.colors) {
            const eng::Color over{c.r + (shade->r - c.r) * shade->a, c.g + (shade->g - c.g) * shade->a,
                                  c.b + (shade->b - c.b) * shade->a, 1};
            const float shift = std::max({std::abs(over.r - c.r), std::abs(over.g - c.g), std::abs(over.b - c.b)});
            ASSERT_GE(shift, 0.15f) << front.name << " " << c.r << " " << c.g << " " << c.b;
        }
    }
}

TEST(LevelScene, TheRegistryCameraAndNavigationSurfaceAreSetUp) {
    LevelWorld w(Level(kPieces));
    auto* surface = w.level.registry->getComponent<eng::NavSurface>();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->layerMask, eng::Layers::mask("Block"));
    EXPECT_EQ(w.level.camera->transform().parent(), &w.level.pivot->transform());
    EXPECT_TRUE(w.Camera().orthographic);
    // The framing places the pivot for the screen: every piece shows on it, never smaller than
    // the level's own camera size draws it (12 here, ample for three blocks).
    ASSERT_NE(w.level.camera->getComponent<sanshi::CameraFraming>(), nullptr);
    EXPECT_LE(w.Camera().orthographicSize, 12);
    for (size_t i = 0; i < w.level.pieces.size(); ++i) {
        const eng::Vec2 s = w.ScreenOf(w.Pos(i));
        EXPECT_TRUE(s.x > 0 && s.y > 0 && s.x < 1080 && s.y < 1920) << "piece " << i;
    }
    EXPECT_EQ(eng::Camera::main(w.world), &w.Camera());
    w.Frames(1);
    // The tile under the tree is no floor; the other two are.
    EXPECT_EQ(surface->mesh().polyAt({3, 1.5f, 0}, 0.01f), -1);
    EXPECT_GE(surface->mesh().polyAt({0, 1.5f, 0}, 0.01f), 0);
    EXPECT_GE(surface->mesh().polyAt({0, 1.5f, 3}, 0.01f), 0);
}

TEST(LevelScene, TutorialStepsShowTheFirstUntilTheGateOpensThenTheSecond) {
    LevelWorld w(Level(kPieces, "[0, 1, 0]", R"("tutorial": ["走到金币", "走进门"],)"), {.hud = true});
    // Keep this pointer: world.find passes over objects that are switched off, so the step could
    // not be looked up again once it is hidden.
    eng::GameObject* first = w.world.find("TutorialStep1");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(w.world.findObjectOfType<sanshi::Tutorial>(), nullptr);
    EXPECT_EQ(first->getComponent<eng::Text>()->text, "走到金币");
    EXPECT_EQ(w.world.find("TutorialStep2"), nullptr);  // switched off until the gate opens
    // Sends the message directly, so no coin or walk is needed. The tutorial reacts within the
    // call, as no frame runs before the checks.
    sanshi::MessageManager::Run(sanshi::MsgKey::OpenGate);
    EXPECT_FALSE(first->activeSelf());
    ASSERT_NE(w.world.find("TutorialStep2"), nullptr);
    EXPECT_EQ(w.world.find("TutorialStep2")->getComponent<eng::Text>()->text, "走进门");
}

TEST(LevelScene, ABadFileAtLoadTimeIsLoggedOnOneLineAndTheGameGoesBackToLevelSelect) {
    const auto path = std::filesystem::temp_directory_path() / "sanshi_bad_level.json";
    {
        // The inner scope closes the stream, so the whole text is on disk before the scene loads.
        std::ofstream out(path);
        out << Level(
            R"({ "kind": "portal", "cell": [1, 1, 0], "id": "a", "link": "b" }, { "kind": "ground", "cell": [0, 0, 0] })");
    }
    eng::World world;
    world.makeCurrent();
    bool levelSelect = false;
    // Build list indices matter here: 0 is an empty scene, 1 stands in for level select and 2
    // loads the bad file.
    world.setBuildList({[](eng::World&) {}, [&](eng::World&) { levelSelect = true; },
                        [&](eng::World& w) { sanshi::buildLevelScene(w, path.string()); }});
    eng::log::Capture log;
    world.loadSceneNow(2);
    // The failed load asks for level select; the step lets that scene change take place.
    world.step(leveltest::kDt);
    EXPECT_TRUE(levelSelect);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_TRUE(
        log.contains(path.string() + ": pieces[0] (portal): link \"b\" names no portal", eng::log::Level::Error));
    // Reached even after a failed check, because the ones above are EXPECTs and do not leave the
    // test.
    std::filesystem::remove(path);
}

TEST(LevelScene, AReloadStartsAFreshRegistryThatFillsAgain) {
    sanshi::LevelLoad load = sanshi::parseLevel(Level(kPieces), "t.json");
    ASSERT_TRUE(load);
    eng::World world;
    world.makeCurrent();
    // Captures the parsed level by reference, so both loads build from the same data and a
    // difference can only come from the scene's state.
    world.setBuildList({[&](eng::World& w) { sanshi::buildLevel(w, *load.level, {.hud = false}); }});
    world.loadSceneNow(0);
    world.step(leveltest::kDt);
    sanshi::LevelManager* first = sanshi::LevelManager::instance.get();
    ASSERT_NE(first, nullptr);
    // Six pieces: five are in blocks, and the coin is counted apart by CoinCount.
    EXPECT_EQ(first->blocks.size(), 5u);
    sanshi::MessageManager::Clear();  // as every level load does first
    world.loadScene(0);
    // loadScene only requests the change, and this step carries it out. Registration needs the
    // step after it, whereas loadSceneNow above needed just one.
    world.step(leveltest::kDt);
    sanshi::LevelManager* second = sanshi::LevelManager::instance.get();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->blocks.empty());  // registration comes on the first frame
    EXPECT_EQ(second->CoinCount(), 0);
    world.step(leveltest::kDt);
    EXPECT_EQ(second->blocks.size(), 5u);
    EXPECT_EQ(second->CoinCount(), 1);
}

TEST(LevelScene, AKindWithoutABuilderIsReportedAndLeftOut) {
    // The builder table outlives this test, so the destructor puts the sand builder back on every
    // way out. Declared first, it runs last, after the level is gone.
    struct Restore {
        ~Restore() { sanshi::setPieceBuilder(sanshi::PieceKind::Sand, sanshi::buildSand); }
    } restore;
    sanshi::setPieceBuilder(sanshi::PieceKind::Sand, {});
    // Opened before the level is built, since the warning is logged during the build.
    eng::log::Capture log;
    LevelWorld w(Level(kPieces + R"(, { "kind": "sand", "cell": [2, 0, 0] })"));
    // The skipped piece keeps an empty slot, so indices into pieces still match the file. Were it
    // dropped, back() would be the gate.
    EXPECT_EQ(w.level.pieces.back(), nullptr);
    EXPECT_TRUE(log.contains("pieces[6] (sand) has no builder yet", eng::log::Level::Warning));
}

}  // namespace
