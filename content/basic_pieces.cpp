#include "content/basic_pieces.h"

#include "content/layers.h"
#include "content/piece_meshes.h"
#include "content/piece_parts.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "game/world/coin.h"
#include "game/world/gate.h"
#include "game/world/ground.h"
#include "game/world/top_view_lift.h"
#include "game/world/tree_block.h"

namespace sanshi {

namespace {

// The sound of the gate opening; a placeholder from the game's sound set until it gets its own.
constexpr const char* kGateSound = "ChangeClipBack";
// The coin's hidden shape: a pale gold, lighter than the coin so it reads on soil, at the
// character's strength.
constexpr eng::Color kCoinSilhouette{1.0f, 0.95f, 0.4f, 0.5f};

void solidBox(eng::GameObject& o) {
    o.addComponent<eng::BoxCollider>()->size = {kCellSize, kCellSize, kCellSize};
}

}  // namespace

eng::GameObject* buildGround(eng::World& world, const Piece& p, eng::Transform& parent) {
    static const eng::MeshPtr mesh = parts::shared(meshes::groundBlock());
    eng::GameObject* o = parts::pieceObject(world, p, parent, kBlockLayer);
    solidBox(*o);
    parts::addVisual(*o, "Mesh", mesh, parts::look("Ground", eng::Color::hex(0x9BC47A)));
    o->addComponent<Ground>();
    return o;
}

eng::GameObject* buildTree(eng::World& world, const Piece& p, eng::Transform& parent) {
    static const eng::MeshPtr mesh = parts::shared(meshes::tree());
    eng::GameObject* o = parts::pieceObject(world, p, parent, kTreeLayer);
    solidBox(*o);
    parts::addVisual(*o, "Mesh", mesh, parts::look("Tree", eng::Color::hex(0x4F8A4B)));
    o->addComponent<TreeBlock>();
    o->addComponent<TopViewLift>();
    return o;
}

// Coins and the gate stand in the cell above a block, centred at the character's chest height.
eng::GameObject* buildCoin(eng::World& world, const Piece& p, eng::Transform& parent) {
    static const eng::MeshPtr mesh = parts::shared(meshes::coin());
    eng::GameObject* o = parts::pieceObject(world, p, parent, 0);
    auto* trigger = o->addComponent<eng::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 0.9f;
    eng::MeshRenderer* look = parts::addVisual(*o, "Mesh", mesh, parts::look("Coin", eng::Color::white()));
    // Where a tree or a block in front hides the coin, its shape still shows.
    look->silhouette = kCoinSilhouette;
    eng::GameObject& disc = look->gameObject();
    o->addComponent<Coin>();
    o->addComponent<TopViewLift>()->faceUp = &disc;
    return o;
}

eng::GameObject* buildGate(eng::World& world, const Piece& p, eng::Transform& parent) {
    static const eng::MeshPtr arch = parts::shared(meshes::gateArch());
    static const eng::MeshPtr ring = parts::shared(meshes::portalRing());
    eng::GameObject* o = parts::pieceObject(world, p, parent, 0);
    auto* trigger = o->addComponent<eng::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {1.6f, 2.4f, 1.6f};
    parts::addVisual(*o, "Mesh", arch, parts::look("Gate", eng::Color::hex(0x8A6A4F)), {0, -1.5f, 0});
    eng::GameObject* effect =
        &parts::addVisual(*o, "Effect", ring, parts::look("GateEffect", eng::Color::hex(0xFFF2A8)), {0, -1.4f, 0})
             ->gameObject();
    // Beside the gate, not on it: the gate is switched off while hidden in an axis view, and its
    // opening must still sound then.
    eng::GameObject* voice = world.createObject(o->name() + " sound", &parent);
    voice->transform().setPosition(o->transform().position());
    auto* sound = voice->addComponent<eng::AudioSource>();
    sound->clip = eng::Assets::hasClip(kGateSound) ? eng::Assets::loadClip(kGateSound) : nullptr;
    auto* gate = o->addComponent<Gate>();
    gate->effect = effect;
    gate->sound = sound;
    o->addComponent<TopViewLift>();
    return o;
}

}  // namespace sanshi
