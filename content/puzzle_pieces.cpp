#include "content/puzzle_pieces.h"

#include "content/piece_kinds.h"
#include "content/piece_parts.h"

#include <iterator>
#include <map>

#include "content/layers.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "content/piece_meshes.h"
#include "engine/render/mesh.h"
#include "game/player/push_stone.h"
#include "game/tween/material_animations.h"
#include "game/world/can_move_block.h"
#include "game/world/garage.h"
#include "game/world/mechanism.h"
#include "game/world/mechanism_look.h"
#include "game/world/portal.h"
#include "game/world/portal_look.h"
#include "game/world/sand.h"
#include "game/world/top_view_lift.h"

namespace sanshi {

namespace {

constexpr const char* kPushSound = "Push";
constexpr const char* kSandSound = "Sand";
// The material value the crumbling and the mechanisms drive: 0 whole, 1 gone.
constexpr const char* kDissolve = eng::material::kDissolve;


void solidBox(eng::GameObject& o) {
    o.addComponent<eng::BoxCollider>()->size = {kCellSize, kCellSize, kCellSize};
}

// A trigger volume on a child of `owner`, centred `offset` from it.
template <class T>
T* triggerChild(eng::GameObject& owner, const char* name, eng::Vec3 offset, eng::Vec3 size) {
    eng::GameObject* c = owner.world().createObject(name, &owner.transform());
    c->transform().setLocalPosition(offset);
    auto* box = c->addComponent<eng::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return c->addComponent<T>();
}

eng::AudioClipPtr clip(const char* name) {
    return eng::Assets::hasClip(name) ? eng::Assets::loadClip(name) : nullptr;
}

MaterialFloatAnim dissolve(const char* name, float from, float to, float seconds, eng::GameObject& target) {
    MaterialFloatAnim a;
    a.name = name;
    a.lifeTime = seconds;
    a.materialProperty = kDissolve;
    a.curve = eng::AnimationCurve::linear(0, from, 1, to);
    a.targetObject = &target;
    return a;
}

eng::GameObject* findPiece(const LevelData& level, const std::vector<eng::GameObject*>& objects,
                           const std::string& id) {
    for (size_t i = 0; i < level.pieces.size() && i < objects.size(); ++i)
        if (level.pieces[i].id == id) return objects[i];
    return nullptr;
}

// The portal's light sphere: a small glowing ball without rotation (its flight moves it along
// its own axes, which are then the world's).
void BuildSphere(eng::GameObject& root) {
    static const eng::MeshPtr mesh = parts::shared(eng::meshes::sphere(0.5f, 10, 16, eng::Color::white()));
    static const eng::MaterialPtr glow = [] {
        auto m = std::make_shared<eng::Material>("PortalSphere", "Unlit");
        m->setColor(eng::Color::hex(0xCFF4FF));
        return m;
    }();
    auto* r = root.addComponent<eng::MeshRenderer>();
    r->mesh = mesh;
    r->setSharedMaterial(glow);
}

// Which pieces belong together shows by a shared mark: the same number of pips in the same
// colour on both (a garage and its mechanism, two linked portals). Each link of a level gets the
// next mark, so two pairs or two garages read apart at once, by count as well as colour.
class LinkMarker {
public:
    void Mark(eng::GameObject& a, eng::GameObject& b, bool portal) {
        int& group = groups_[{std::min(&a, &b), std::max(&a, &b)}];
        if (group == 0) group = ++count_;
        for (eng::GameObject* o : {&a, &b})
            if (!HasMarks(*o)) AddMarks(*o, group - 1, portal);
    }

    // The pips' colours, apart in lightness for every kind of colour vision; the count tells
    // marks of one colour apart.
    static constexpr eng::Color kColors[] = {eng::Color::hex(0xFFFFFF), eng::Color::hex(0x1D2B6E),
                                             eng::Color::hex(0xE8801A)};
    static constexpr int kMostPips = 4;

private:
    static bool HasMarks(eng::GameObject& o) {
        eng::Transform* disc = o.transform().find("Mesh");
        return o.transform().find("Link") || (disc && disc->find("Link"));
    }
    static void AddMarks(eng::GameObject& o, int group, bool portal) {
        const int pips = group % kMostPips + 1;
        const eng::Color color = kColors[group % std::size(kColors)];
        // One mesh per mark, shared by every piece that shows it, so that they draw together.
        static std::map<std::pair<bool, int>, eng::MeshPtr> made;
        eng::MeshPtr& mesh = made[{portal, group % (kMostPips * static_cast<int>(std::size(kColors)))}];
        if (!mesh)
            mesh = parts::shared(portal ? meshes::portalLinkMarks(pips, color)
                                        : meshes::blockLinkMarks(pips, color));
        // A portal's marks lie on its disc and move with its drawing (raised in the top view).
        eng::Transform* disc = portal ? o.transform().find("Mesh") : nullptr;
        parts::addVisual(disc ? disc->gameObject() : o, "Link", mesh, parts::look("LinkMarks", eng::Color::white()));
    }
    std::map<std::pair<eng::GameObject*, eng::GameObject*>, int> groups_;
    int count_ = 0;
};

}  // namespace

// A stone rests with gravity off; the push switches it on only for a fall. Its collider fills
// the cell, so the 1.6-unit obstacle ray of a push meets the next cell's block face at 1.5.
eng::GameObject* buildStone(eng::World& world, const Piece& p, eng::Transform& parent) {
    static const eng::MeshPtr mesh = parts::shared(meshes::stone());
    eng::GameObject* o = parts::pieceObject(world, p, parent, kStoneLayer);
    o->setTag("Stone");
    parts::addVisual(*o, "Mesh", mesh, parts::look("Stone", eng::Color::hex(0x8C8C94)));  // the first child: the one highlighted
    solidBox(*o);
    o->addComponent<eng::Rigidbody>()->useGravity = false;
    // A view's return sets it down with its centre in the cell above its tile, a cell above the
    // tile's centre (the character's feet go half as high).
    o->addComponent<CanMoveBlock>()->standHeight = kCellSize;
    o->addComponent<eng::AudioSource>()->clip = clip(kPushSound);
    o->addComponent<PushStone>()->materialChoose =
        eng::Assets::hasMaterial("Choose_mat") ? eng::Assets::loadMaterial("Choose_mat") : nullptr;
    o->addComponent<TopViewLift>()->rider = true;
    return o;
}

// A portal stands in the cell above a block, on the default layer with only a trigger volume,
// so that no block ray, tap or in-line test of another portal meets it.
eng::GameObject* buildPortal(eng::World& world, const Piece& p, eng::Transform& parent) {
    static const eng::MeshPtr ring = parts::shared(meshes::portalRing());
    eng::GameObject* o = parts::pieceObject(world, p, parent, 0);
    auto* trigger = o->addComponent<eng::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = {1.6f, 2.4f, 1.6f};
    eng::MeshRenderer* r =
        parts::addVisual(*o, "Mesh", ring, parts::look("Portal", PortalLook::kUsableColor), {0, -1.4f, 0});
    auto* portal = o->addComponent<Portal>();
    auto* look = o->addComponent<PortalLook>();
    look->portal = portal;
    look->ring = r;
    o->addComponent<TopViewLift>();
    return o;
}

// The trigger covers the space the character stands in on the tile, so it reports the
// character walking off.
eng::GameObject* buildSand(eng::World& world, const Piece& p, eng::Transform& parent) {
    static const eng::MeshPtr mesh = parts::shared(meshes::sandTile());
    eng::GameObject* o = parts::pieceObject(world, p, parent, kBlockLayer);
    solidBox(*o);
    eng::MeshRenderer* r = parts::addVisual(*o, "Mesh", mesh, parts::look("Sand", eng::Color::white()));
    o->addComponent<eng::AudioSource>()->clip = clip(kSandSound);
    o->addComponent<MaterialFloatAnimation>()->anims = {dissolve("crumble", 0, 1, kCrumbleSeconds, r->gameObject())};
    o->addComponent<Sand>();
    triggerChild<SandTrigger>(*o, "Trigger", {0, 2.5f, 0}, {2.6f, 2, 2.6f});
    return o;
}

// The bay over the tile catches a stone pushed in or falling in.
eng::GameObject* buildGarage(eng::World& world, const Piece& p, eng::Transform& parent) {
    static const eng::MeshPtr mesh = parts::shared(meshes::garage());
    eng::GameObject* o = parts::pieceObject(world, p, parent, kBlockLayer);
    solidBox(*o);
    parts::addVisual(*o, "Mesh", mesh, parts::look("Garage", eng::Color::hex(0xB0B4BA)));
    o->addComponent<Garage>();
    triggerChild<GaragerTrgiger>(*o, "Bay", {0, kCellSize, 0}, {2, 2, 2});
    return o;
}

// Variant 1 plays record 0 to appear and record 1 to vanish; variant 2 the reverse. The
// starting state sets the collider and the look. The two read apart by shape: variant 2 carries
// a cross on every face (the block that will go), variant 1 leaves a dashed outline of itself
// where it will appear while it is away.
eng::GameObject* buildMechanism(eng::World& world, const Piece& p, eng::Transform& parent) {
    static const eng::MeshPtr mesh = parts::shared(meshes::mechanismBlock());
    static const eng::MeshPtr crossed = parts::shared(meshes::mechanismBlockCrossed());
    static const eng::MeshPtr outline = parts::shared(meshes::mechanismOutline());
    eng::GameObject* o = parts::pieceObject(world, p, parent, kBlockLayer);
    solidBox(*o);
    o->getComponent<eng::BoxCollider>()->setEnabled(p.on);
    eng::MeshRenderer* r = parts::addVisual(*o, "Mesh", p.variant == 2 ? crossed : mesh,
                                            parts::look("Mechanism", eng::Color::hex(0xC97B4A)));
    r->material().setFloat(kDissolve, p.on ? 0.0f : 1.0f);
    const MaterialFloatAnim appear = dissolve("appear", 1, 0, kMechanismSeconds, r->gameObject());
    const MaterialFloatAnim vanish = dissolve("vanish", 0, 1, kMechanismSeconds, r->gameObject());
    auto* anim = o->addComponent<MaterialFloatAnimation>();
    if (p.variant == 2) {
        anim->anims = {vanish, appear};
        o->addComponent<Mechanism2>();
    } else {
        anim->anims = {appear, vanish};
        eng::GameObject& dashes =
            parts::addVisual(*o, "Outline", outline, parts::look("MechanismOutline", eng::Color::hex(0xFFF4D6)))
                ->gameObject();
        dashes.setActive(!p.on);
        o->addComponent<Mechanism>()->outline = &dashes;
    }
    static const eng::MeshPtr frame = parts::shared(meshes::mechanismFrame());
    auto* look = o->addComponent<MechanismLook>();
    look->block = r;
    const eng::MaterialPtr dark = parts::look("MechanismFrame", eng::Color::white());
    look->frame = &parts::addVisual(*o, "Frame", frame, dark)->gameObject();
    look->solid = o->getComponent<eng::BoxCollider>();
    if (eng::Transform* dashes = o->transform().find("Outline"))
        look->outline = dashes->gameObject().getComponent<eng::MeshRenderer>();
    return o;
}

void joinPortal(eng::GameObject& portal, eng::GameObject& to) {
    portal.getComponent<Portal>()->linkPortal = to.getComponent<Portal>();
}

void joinGarage(eng::GameObject& garage, eng::GameObject& mechanism) {
    garage.getComponent<Garage>()->mechanism = mechanism.getComponent<Mechanism>();
}

void linkPuzzlePieces(const LevelData& level, const std::vector<eng::GameObject*>& objects) {
    // One series of marks per kind: each kind's pairs count their marks from the first.
    std::map<PieceKind, LinkMarker> markers;
    for (size_t i = 0; i < level.pieces.size() && i < objects.size(); ++i) {
        const Piece& p = level.pieces[i];
        const PieceLink& link = pieceKind(p.kind).link;
        if (!objects[i] || !link.field) continue;
        if (eng::GameObject* to = findPiece(level, objects, p.*link.id)) {
            link.join(*objects[i], *to);
            markers[p.kind].Mark(*objects[i], *to, link.marksOnDisc);
        }
    }
}

void registerPuzzleTemplates() {
    if (!eng::Assets::hasPrefab("Sphere")) eng::Assets::registerPrefab("Sphere", {"Sphere", BuildSphere});
}

}  // namespace sanshi
