#include "game/world/block_base.h"

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "game/core/message_manager.h"
#include "game/world/can_move_block.h"
#include "game/world/level_manager.h"

namespace sanshi {

namespace {

// Whether a riding object of the same level (under the same level root as `block`) has started.
[[maybe_unused]] bool AnyRiderStarted(const eng::Component& block) {
    const eng::Transform* level = block.transform().parent();
    for (const CanMoveBlock* rider : block.world().findObjectsOfType<CanMoveBlock>(/*includeInactive=*/true))
        if (rider->started() && rider->transform().parent() == level) return true;
    return false;
}

}  // namespace

void BlockBase::onCreate() {
    // A view change flattens every block before the riding objects: blocks bind its keys here,
    // in their creation hook, riders in their first-frame hook, which in a level's scene runs
    // after every creation hook. A block made once a rider of its level has started would
    // flatten after it.
    ENG_CHECK(!AnyRiderStarted(*this), "blocks bind the view keys before any riding object does");
    layer = eng::Layers::mask("Block");
    treeLayer = eng::Layers::mask("Tree");
    // Bound through the virtual operations, so each class's own version runs.
    MessageManager::BindAction(MsgKey::ClickRight, eng::Action<>(this, &BlockBase::RecordOriPos));
    MessageManager::BindAction(MsgKey::ClickForward, eng::Action<>(this, &BlockBase::RecordOriPos));
    MessageManager::BindAction(MsgKey::ClickUp, eng::Action<>(this, &BlockBase::RecordOriPos));
    MessageManager::BindAction(MsgKey::MoveToRight, eng::Action<>(this, &BlockBase::MoveToRight));
    MessageManager::BindAction(MsgKey::MoveToForward, eng::Action<>(this, &BlockBase::MoveToForward));
    MessageManager::BindAction(MsgKey::MoveToUp, eng::Action<>(this, &BlockBase::MoveToTop));
    MessageManager::BindAction(MsgKey::MoveToOrig, eng::Action<>(this, &BlockBase::MoveToOrig));
}

void BlockBase::onStart() {
    if (LevelManager* registry = LevelManager::instance.get())
        registry->blocks.emplace_back(this);
    else
        eng::log::error("block \"" + gameObject().name() + "\" found no level registry to join");
}

// Mirrors onCreate pair by pair; a binding added there needs its removal here.
void BlockBase::onDestroy() {
    MessageManager::Remove(MsgKey::ClickRight, eng::Action<>(this, &BlockBase::RecordOriPos));
    MessageManager::Remove(MsgKey::ClickForward, eng::Action<>(this, &BlockBase::RecordOriPos));
    MessageManager::Remove(MsgKey::ClickUp, eng::Action<>(this, &BlockBase::RecordOriPos));
    MessageManager::Remove(MsgKey::MoveToRight, eng::Action<>(this, &BlockBase::MoveToRight));
    MessageManager::Remove(MsgKey::MoveToForward, eng::Action<>(this, &BlockBase::MoveToForward));
    MessageManager::Remove(MsgKey::MoveToUp, eng::Action<>(this, &BlockBase::MoveToTop));
    MessageManager::Remove(MsgKey::MoveToOrig, eng::Action<>(this, &BlockBase::MoveToOrig));
}

std::optional<eng::RaycastHit> BlockBase::Cast(eng::Vec3 origin, eng::Vec3 dir, float distance,
                                               std::uint32_t mask) const {
    return world().system<eng::Physics>().raycast(origin, dir, distance, mask);
}

void BlockBase::RecordOriPos() {
    OrigPos = transform().position();
}

// Both rays start from where the block still stands, so they come before the move. A hidden block
// is moved as well. With maxXZ 50, a block recorded at (6, 0, 9) goes to (50, 0, 9), or to (47, 0,
// 9) with a tree toward +x.
void BlockBase::MoveToRight() {
    const eng::Vec3 p = transform().position();
    gameObject().setActive(!Cast(p, eng::Vec3::right(), 100, layer));
    const bool tree = Cast(p, eng::Vec3::right(), 100, treeLayer).has_value();
    transform().setPosition({tree ? maxXZ - 3 : maxXZ, OrigPos.y, OrigPos.z});
}

// The viewer is on the -z side, so the plane lies at -50 and one cell back from it is -47.
void BlockBase::MoveToForward() {
    const eng::Vec3 p = transform().position();
    gameObject().setActive(!Cast(p, eng::Vec3::back(), 100, layer));
    const bool tree = Cast(p, eng::Vec3::back(), 100, treeLayer).has_value();
    transform().setPosition({OrigPos.x, OrigPos.y, tree ? 3 - maxXZ : -maxXZ});
}

// Trees are not tested here: the height is maxY even under one.
void BlockBase::MoveToTop() {
    const eng::Vec3 p = transform().position();
    gameObject().setActive(!Cast(p, eng::Vec3::up(), 100, layer));
    transform().setPosition({OrigPos.x, maxY, OrigPos.z});
}

void BlockBase::MoveToOrig() {
    gameObject().setActive(true);
    transform().setPosition(OrigPos);
}

}  // namespace sanshi
