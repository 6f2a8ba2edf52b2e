// The level scene builder. Creation order is the order the game's components rely on: the
// registry first (it binds "Win" first and exists before any block registers), the camera, the
// pieces in file order, the character, then the HUD (held by the level build order test). Blocks
// bind the view keys in their creation hook and riders in their first-frame hook, so a view
// change flattens the blocks first; a block made once a rider has started fails a check.
#include "content/level_scene.h"

#include <map>

#include "content/block_shading.h"
#include "content/hint_pictures.h"
#include "content/layers.h"
#include "content/level_loader.h"
#include "content/piece_kinds.h"
#include "content/piece_meshes.h"
#include "content/piece_parts.h"
#include "content/puzzle_pieces.h"
#include "content/screens/screens.h"
#include "content/screens/ui_parts.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/ui.h"
#include "game/player/player_controller.h"
#include "game/tween/material_animations.h"
#include "game/ui/answer_panel.h"
#include "game/ui/hud_layout.h"
#include "game/ui/refusal_line.h"
#include "game/ui/tap_feedback.h"
#include "game/ui/tutorial.h"
#include "game/ui/ui_manager.h"
#include "game/world/camera_controller.h"
#include "game/world/camera_framing.h"
#include "game/world/can_move_player.h"
#include "game/world/level_manager.h"

namespace sanshi {

namespace {

// The sound of the win; a placeholder from the game's sound set until the character gets its own.
constexpr const char* kWinSound = "GetScore";
// A tap no path leads to answers with the buttons' click, played softer and lower.
constexpr const char* kRefusalSound = "Button2";
constexpr float kRefusalVolume = 0.35f;
constexpr float kRefusalPitch = 0.6f;
constexpr float kTapRingRadius = 1.1f;  // inside a block's 3-unit face, even as it spreads
constexpr float kTapRingTube = 0.14f;
// The character's look while displaced in a projection: see-through.
constexpr float kDisplacedAlpha = 0.45f;
constexpr float kCharacterHeight = 2;  // its collider above its feet
// The flat shape of the character's hidden parts: a light cyan, unlike any colour of the character
// itself, that reads on grass, soil, stone and leaves; at half strength (and banded by the
// renderer), so that a thin piece in front, a gate's pillar, still shows over it.
constexpr eng::Color kCharacterSilhouette{0.3f, 0.85f, 1.0f, 0.5f};
constexpr float kCharacterReachBelowFeet = 0.8f;


// Each kind's builder from its row, unless one was set in its place.
std::map<PieceKind, PieceBuilder>& builders() {
    static std::map<PieceKind, PieceBuilder> b = [] {
        std::map<PieceKind, PieceBuilder> all;
        for (const PieceKindRow& row : pieceKinds()) all[row.kind] = row.build;
        return all;
    }();
    return b;
}

MaterialFloatAnim fadeRecord(const char* name, const char* property, float from, float to, float seconds,
                             eng::GameObject* body) {
    MaterialFloatAnim a;
    a.name = name;
    a.lifeTime = seconds;
    a.materialProperty = property;
    a.curve = eng::AnimationCurve::linear(0, from, 1, to);
    a.targetObject = body;
    return a;
}

eng::GameObject* buildCharacter(eng::World& world, Cell start, eng::Transform& parent) {
    static const eng::MeshPtr mesh = parts::shared(meshes::character());
    eng::GameObject* p = world.createObject("Player", &parent);
    p->setTag("Player");
    p->transform().setPosition(cellCenter(start) - eng::Vec3{0, kCellSize / 2, 0});
    p->addComponent<eng::NavAgent>()->speed = 6;
    eng::MeshRenderer* look = parts::addVisual(*p, "Body", mesh, parts::look("Character", eng::Color::hex(0xE8E4DA)));
    // Where a tree, a gate or a block hides the character, its shape still shows through.
    look->silhouette = kCharacterSilhouette;
    eng::GameObject* body = &look->gameObject();
    p->addComponent<eng::Animator>()->setBobTarget(&body->transform());
    p->addComponent<CanMovePlayer>();
    auto* fade = p->addComponent<MaterialFloatAnimation>();
    // 0: displaced in a projection, 1: free again, 2: won (it breaks up before it disappears).
    fade->anims = {fadeRecord("displaced", eng::material::kAlpha, 1, kDisplacedAlpha, 0.3f, body),
                   fadeRecord("free", eng::material::kAlpha, kDisplacedAlpha, 1, 0.3f, body),
                   fadeRecord("won", eng::material::kDissolve, 0, 1, 1.5f, body)};
    p->addComponent<eng::AudioSource>()->clip =
        eng::Assets::hasClip(kWinSound) ? eng::Assets::loadClip(kWinSound) : nullptr;
    // From 2 above the feet down into the block under them, by less than the 1 unit at which a
    // sand tile's trigger below that block would begin. Props stand in the cell above a block,
    // centred 1.5 above the feet; the top view puts them on the blocks' centre plane, 1.5 below
    // the feet, and only this reach lets the character meet their triggers there too.
    auto* box = p->addComponent<eng::BoxCollider>();
    box->center = {0, (kCharacterHeight - kCharacterReachBelowFeet) / 2, 0};
    box->size = {1, kCharacterHeight + kCharacterReachBelowFeet, 1};
    p->addComponent<PlayerController>();
    return p;
}

void buildCamera(eng::World& world, const CameraSetup& setup, LevelObjects& out) {
    out.pivot = world.createObject("CameraPivot");
    out.pivot->transform().setPosition(setup.pivot * kCellSize);
    out.pivot->transform().setEulerAngles(CameraController::ViewAngles(CameraLook::Orig));
    out.camera = world.createObject("Main Camera", &out.pivot->transform());
    out.camera->setTag("MainCamera");
    out.camera->transform().setLocalPosition({0, 0, -kCameraDistance});
    auto* cam = out.camera->addComponent<eng::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = setup.orthographicSize;
    cam->farClipPlane = 2 * kCameraDistance + 100;
    out.camera->addComponent<CameraController>();
}

void buildRegistry(eng::World& world, LevelObjects& out) {
    out.registry = world.createObject("Level");
    auto* surface = out.registry->addComponent<eng::NavSurface>();
    surface->layerMask = eng::Layers::mask("Block");
    // Trees and stones stand on tiles: the tiles under them are no floor, and they are no floor.
    surface->obstacleMask = eng::Layers::mask({"Tree", "Stone"});
    out.registry->addComponent<LevelManager>();
}

// The instructions on the HUD canvas: of two, the first until the gate opens, then the second;
// a single one for the whole level.
void buildTutorial(eng::World& world, const std::vector<std::string>& steps) {
    eng::GameObject* canvas = world.findWithTag("MainUI");
    if (!canvas || steps.empty()) return;
    eng::GameObject* holder = world.createObject("Tutorial", &canvas->transform());
    auto* tut = holder->addComponent<Tutorial>();
    const eng::Color ink{0.15f, 0.15f, 0.2f, 1};
    tut->step1 =
        &screens::Label(*canvas, "TutorialStep1", steps[0], 56, {0.5f, 0.78f}, {0, 0}, {960, 200}, ink)->gameObject();
    if (steps.size() > 1) {
        eng::GameObject* second =
            &screens::Label(*canvas, "TutorialStep2", steps[1], 56, {0.5f, 0.78f}, {0, 0}, {960, 200}, ink)
                 ->gameObject();
        second->setActive(false);
        tut->step2 = second;
    }
    for (eng::GameObject* step : {tut->step1.get(), tut->step2.get()})
        if (step) step->getComponent<eng::Text>()->phraseBreaks = true;
    if (auto* hud = world.findObjectOfType<HudLayout>(true)) {
        hud->steps.clear();
        for (eng::GameObject* step : {tut->step1.get(), tut->step2.get()})
            if (step) hud->steps.emplace_back(step->getComponent<eng::Text>());
    }
    // The hint screen stays above the instruction.
    if (auto* ui = world.findObjectOfType<UImanager>(true))
        if (eng::GameObject* answer = ui->answerPanel.get()) answer->transform().setAsLastSibling();
}

// The ring a tap puts on a block and the cross of a refused tap, drawn see-through over the
// pieces and without light.
void buildTapFeedback(eng::World& world) {
    static const eng::MeshPtr mesh =
        parts::shared(eng::meshes::torus(kTapRingRadius, kTapRingTube, 32, 8, eng::Color::white()));
    eng::GameObject* holder = world.createObject("TapFeedback");
    auto material = std::make_shared<eng::Material>("TapRing", "Unlit");
    material->renderQueue = 3000;
    material->setColor(TapFeedback::kReachColor);
    eng::GameObject* ring = world.createObject("TapRing", &holder->transform());
    auto* renderer = ring->addComponent<eng::MeshRenderer>();
    renderer->mesh = mesh;
    renderer->setSharedMaterial(material);
    auto* sound = holder->addComponent<eng::AudioSource>();
    sound->clip = eng::Assets::hasClip(kRefusalSound) ? eng::Assets::loadClip(kRefusalSound) : nullptr;
    sound->volume = kRefusalVolume;
    sound->pitch = kRefusalPitch;
    static const eng::MeshPtr crossMesh = parts::shared(meshes::refusedCross(kTapRingRadius * 1.8f));
    auto crossLook = std::make_shared<eng::Material>("TapCross", "Unlit");
    crossLook->renderQueue = 3000;
    crossLook->setColor(TapFeedback::kRefuseColor);
    eng::GameObject* cross = world.createObject("TapCross", &holder->transform());
    auto* crossRenderer = cross->addComponent<eng::MeshRenderer>();
    crossRenderer->mesh = crossMesh;
    crossRenderer->setSharedMaterial(crossLook);
    auto* feedback = holder->addComponent<TapFeedback>();
    feedback->ring = renderer;
    feedback->cross = crossRenderer;
    feedback->refusalSound = sound;
    feedback->line = world.findObjectOfType<RefusalLine>(true);
}

}  // namespace

void setPieceBuilder(PieceKind kind, PieceBuilder builder) {
    builders()[kind] = std::move(builder);
}

void registerLevelAssets() {
    registerPuzzleTemplates();
    if (!eng::Assets::hasMaterial("Choose_mat")) {
        auto highlight = std::make_shared<eng::Material>("Choose_mat", "Highlight");
        highlight->setColor(eng::Color::hex(0xFFE27A));
        eng::Assets::registerMaterial("Choose_mat", highlight);
    }
}

LevelObjects buildLevel(eng::World& world, const LevelData& level, const LevelSceneOptions& options) {
    defineLayers();
    registerLevelAssets();
    LevelObjects out;
    world.batch([&] {
        buildRegistry(world, out);
        buildCamera(world, level.camera, out);
        for (size_t i = 0; i < level.pieces.size(); ++i) {
            const Piece& p = level.pieces[i];
            auto b = builders().find(p.kind);
            if (b == builders().end() || !b->second) {
                eng::log::warning("level \"" + level.title + "\": pieces[" + std::to_string(i) + "] (" +
                                  kindName(p.kind) + ") has no builder yet and is left out");
                out.pieces.push_back(nullptr);
                continue;
            }
            out.pieces.push_back(b->second(world, p, out.registry->transform()));
        }
        linkPuzzlePieces(level, out.pieces);
        out.player = buildCharacter(world, level.player, out.registry->transform());
        shadeLevel(level, out);
        if (options.hud) {
            screens::AddLevelHud(world, level.title);
            buildTutorial(world, level.tutorial);
            buildTapFeedback(world);
        }
        // The framing comes last: it fits what was built into what the HUD leaves free.
        std::vector<eng::GameObject*> shown = out.pieces;
        shown.push_back(out.player);
        auto* framing = out.camera->addComponent<CameraFraming>();
        framing->hintSize = level.camera.orthographicSize;
        framing->Collect(shown);
    });
    return out;
}

bool buildLevelScene(eng::World& world, const std::string& path) {
    LevelLoad load = loadLevelFile(path);
    if (!load) {
        // A player is never left in an empty scene: the level-select screen comes back.
        eng::log::error(load.error + " (level not built; back to level select)");
        if (world.sceneCount() > 1) world.loadScene(1);
        return false;
    }
    buildLevel(world, *load.level);
    if (auto* answer = world.findObjectOfType<AnswerPanel>(/*includeInactive=*/true))
        answer->captions = hintCaptions(path);
    return true;
}

}  // namespace sanshi
