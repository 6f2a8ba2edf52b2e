/*
 * Flattens riding objects for the axis views and brings them back. A click records the position,
 * the move message places the object along the view's depth axis, and the return restores the
 * depth and, where no block is underneath, sets it on the one remembered as its stander. Moves go
 * through the virtual SetPosition, so a derived class can change how they are done without
 * touching the placement.
 */
#include "game/world/can_move_block.h"

#include "game/core/message_manager.h"
#include "game/world/camera_controller.h"

namespace sanshi {

namespace {
constexpr eng::Vec3 kStandOffset{0, 1.5f, 0};  // feet on the top face of the block below
}

void CanMoveBlock::onStart() {
    layer = eng::Layers::mask("Block");
    treeLayer = eng::Layers::mask("Tree");
    // Bound on the first frame, so after every block: riding objects flatten after the blocks.
    MessageManager::BindAction(MsgKey::ClickRight, eng::Action<>(this, &CanMoveBlock::RecordOriPos));
    MessageManager::BindAction(MsgKey::ClickForward, eng::Action<>(this, &CanMoveBlock::RecordOriPos));
    MessageManager::BindAction(MsgKey::ClickUp, eng::Action<>(this, &CanMoveBlock::RecordOriPos));
    MessageManager::BindAction(MsgKey::FindStander, eng::Action<>(this, &CanMoveBlock::FindStander));
    MessageManager::BindAction(MsgKey::MoveToRight, eng::Action<>(this, &CanMoveBlock::MoveToRight));
    MessageManager::BindAction(MsgKey::MoveToForward, eng::Action<>(this, &CanMoveBlock::MoveToForward));
    MessageManager::BindAction(MsgKey::MoveToUp, eng::Action<>(this, &CanMoveBlock::MoveToTop));
    // Not MoveToOrig, which the blocks answer: the camera sends this message a tenth of a second
    // after that one, so the blocks are already home when the object looks for ground.
    MessageManager::BindAction(MsgKey::MoveableMoveToOrig, eng::Action<>(this, &CanMoveBlock::MoveToOrig));
}

void CanMoveBlock::onDestroy() {
    MessageManager::Remove(MsgKey::ClickRight, eng::Action<>(this, &CanMoveBlock::RecordOriPos));
    MessageManager::Remove(MsgKey::ClickForward, eng::Action<>(this, &CanMoveBlock::RecordOriPos));
    MessageManager::Remove(MsgKey::ClickUp, eng::Action<>(this, &CanMoveBlock::RecordOriPos));
    MessageManager::Remove(MsgKey::FindStander, eng::Action<>(this, &CanMoveBlock::FindStander));
    MessageManager::Remove(MsgKey::MoveToRight, eng::Action<>(this, &CanMoveBlock::MoveToRight));
    MessageManager::Remove(MsgKey::MoveToForward, eng::Action<>(this, &CanMoveBlock::MoveToForward));
    MessageManager::Remove(MsgKey::MoveToUp, eng::Action<>(this, &CanMoveBlock::MoveToTop));
    MessageManager::Remove(MsgKey::MoveableMoveToOrig, eng::Action<>(this, &CanMoveBlock::MoveToOrig));
}

std::optional<eng::RaycastHit> CanMoveBlock::Cast(eng::Vec3 origin, eng::Vec3 dir, float distance,
                                                  std::uint32_t mask) const {
    return world().system<eng::Physics>().raycast(origin, dir, distance, mask);
}

void CanMoveBlock::RecordOriPos() {
    OrigPos = transform().position();
}

void CanMoveBlock::SetPosition(eng::Vec3 pos) {
    transform().setPosition(pos);
}

void CanMoveBlock::FindStander() {
    // Starting 1 above and 4 long, the ray reaches 3 below the object's position.
    if (auto hit = Cast(transform().position() + eng::Vec3::up(), eng::Vec3::down(), 4, layer))
        stander = &hit->transform->gameObject();
}

// With plane 50 and offset 3, a hit toward +x gives 47 and a hit only on the far side 53; for the
// viewer at -z the plane is -50 and the results are -47 and -53. With hits on both sides the
// viewer's side wins.
void CanMoveBlock::PlaceOnSidePlane(eng::Vec3 viewer, float plane, float offset, std::uint32_t mask) {
    // Lifted half a unit so that the rays run above the top face the object stands on and test its
    // own level.
    const eng::Vec3 o = transform().position() + eng::Vec3{0, 0.5f, 0};
    // The depth axis grows toward the viewer along +x, and away from it along -z.
    const float toViewer = viewer.x != 0 ? 1.0f : -1.0f;
    auto at = [&](float depth) {
        return viewer.x != 0 ? eng::Vec3{depth, OrigPos.y, OrigPos.z} : eng::Vec3{OrigPos.x, OrigPos.y, depth};
    };
    if (Cast(o, viewer, 100, mask)) {
        IsOverlap = true;
        SetPosition(at(plane - toViewer * offset));
        return;
    }
    if (Cast(o, -viewer, 100, mask)) {
        SetPosition(at(plane + toViewer * offset));
        IsOverlap = true;
        return;
    }
    SetPosition(at(plane));
}

void CanMoveBlock::MoveToRight() {
    PlaceOnSidePlane(eng::Vec3::right(), maxXZ, 3, layer | treeLayer);
}

void CanMoveBlock::MoveToForward() {
    PlaceOnSidePlane(eng::Vec3::back(), -maxXZ, 3, layer | treeLayer);
}

// Unlike in the side views, cover hides the object here instead of displacing it.
void CanMoveBlock::MoveToTop() {
    gameObject().setActive(!Cast(transform().position(), eng::Vec3::up(), 100, layer));
    SetPosition({OrigPos.x, maxY, OrigPos.z});
}

// Relies on cameralook still naming the view being left; the camera changes it only when a turn
// completes.
void CanMoveBlock::MoveToOrig() {
    IsOverlap = false;
    gameObject().setActive(true);
    const eng::Vec3 p = transform().position();
    switch (CameraController::cameralook) {
        case CameraLook::Right:
            // Height and z stay as they are now, so movement made during the side view is kept.
            SetPosition({OrigPos.x, p.y, p.z});
            DropAfterSideView(transform().position());
            break;
        case CameraLook::Forward:
            SetPosition({p.x, p.y, OrigPos.z});
            DropAfterSideView({p.x, p.y, OrigPos.z});
            break;
        case CameraLook::Top:
            // The top view replaced the height, so it is taken from the stander: one at (6, 0, 9)
            // gives (6, 1.5, 9). The recorded place serves when there is none.
            if (eng::Transform* s = Stander())
                SetPosition(s->position() + kStandOffset);
            else
                SetPosition(OrigPos);
            break;
        case CameraLook::Orig:
            break;  // nothing to return from
    }
}

void CanMoveBlock::DropAfterSideView(eng::Vec3 restored) {
    // The ray reaches 2 below the restored position; a hit leaves the object where it is.
    if (Cast(restored + eng::Vec3::up(), eng::Vec3::down(), 3, layer)) return;
    // No block under it and no stander (never found, or a vanished sand tile): it stays where
    // the restored depth put it, as the top view's fallback would be no better here.
    if (eng::Transform* s = Stander()) SetPosition(s->position() + kStandOffset);
}

}  // namespace sanshi
