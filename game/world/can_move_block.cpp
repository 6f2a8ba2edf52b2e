#include "game/world/can_move_block.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "game/core/message_manager.h"
#include "game/world/camera_controller.h"

namespace sanshi {

namespace {
constexpr float kCell = 3;  // world units
// How far from the point where the object is seen from above a block still counts as under it:
// at an edge or a corner the feet touch the blocks on every side of it.
constexpr float kCornerReach = 0.1f;

bool IsUnder(const eng::GameObject& o, const eng::GameObject& root) {
    for (const eng::Transform* t = &o.transform(); t; t = t->parent())
        if (t == &root.transform()) return true;
    return false;
}
}  // namespace

void CanMoveBlock::onStart() {
    layer = eng::Layers::mask("Block");
    treeLayer = eng::Layers::mask("Tree");
    solidLayer = eng::Layers::mask({"Block", "Tree", "Stone"});
    // Bound on the first frame, so after every block: riding objects flatten after the blocks
    // (a block made later fails a check in its creation hook).
    MessageManager::BindAction(MsgKey::ClickRight, eng::Action<>(this, &CanMoveBlock::RecordOriPos));
    MessageManager::BindAction(MsgKey::ClickForward, eng::Action<>(this, &CanMoveBlock::RecordOriPos));
    MessageManager::BindAction(MsgKey::ClickUp, eng::Action<>(this, &CanMoveBlock::RecordOriPos));
    MessageManager::BindAction(MsgKey::FindStander, eng::Action<>(this, &CanMoveBlock::FindStander));
    MessageManager::BindAction(MsgKey::MoveToRight, eng::Action<>(this, &CanMoveBlock::MoveToRight));
    MessageManager::BindAction(MsgKey::MoveToForward, eng::Action<>(this, &CanMoveBlock::MoveToForward));
    MessageManager::BindAction(MsgKey::MoveToUp, eng::Action<>(this, &CanMoveBlock::MoveToTop));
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

void CanMoveBlock::MoveToOrig() {
    IsOverlap = false;
    gameObject().setActive(true);
    const eng::Vec3 p = transform().position();
    switch (CameraController::cameralook) {
        case CameraLook::Right:
            DropAfterSideView({OrigPos.x, p.y, p.z});
            break;
        case CameraLook::Forward:
            DropAfterSideView({p.x, p.y, OrigPos.z});
            break;
        case CameraLook::Top:
            DropAfterTopView(p);
            break;
        case CameraLook::Orig:
            break;  // nothing to return from
    }
}

std::optional<eng::Vec3> CanMoveBlock::OnStander() const {
    if (eng::Transform* s = Stander()) return s->position() + eng::Vec3{0, standHeight, 0};
    return std::nullopt;
}

// The picture coordinates stay and the depth comes back; with no block under that place the
// object goes onto its stander, and with no stander either it stays where the depth put it.
void CanMoveBlock::DropAfterSideView(eng::Vec3 restored) {
    if (Cast(restored + eng::Vec3::up(), eng::Vec3::down(), 3, layer)) {
        std::vector<eng::Vec3> choices{restored};
        if (auto s = OnStander()) choices.push_back(*s);
        Land(choices);
    } else {
        Land({OnStander().value_or(restored)});
    }
}

// Seen from above, the object stood on the top block of a column: its stander, or, where the
// feet touch several columns (an edge, a corner), any of them. A tree or a stone on the
// stander's top sends it onto the nearest of the others.
void CanMoveBlock::DropAfterTopView(eng::Vec3 seenAt) {
    const std::optional<eng::Vec3> onStander = OnStander();
    if (!onStander) {
        Land({OrigPos});
        return;
    }
    std::vector<eng::Vec3> others;
    for (const float dx : {kCornerReach, -kCornerReach})
        for (const float dz : {kCornerReach, -kCornerReach})
            if (auto hit = Cast({seenAt.x + dx, maxY, seenAt.z + dz}, eng::Vec3::down(),
                                std::numeric_limits<float>::infinity(), layer))
                others.push_back(hit->transform->position() + eng::Vec3{0, standHeight, 0});
    auto away = [&](eng::Vec3 v) { return std::hypot(v.x - seenAt.x, v.z - seenAt.z); };
    std::stable_sort(others.begin(), others.end(), [&](eng::Vec3 a, eng::Vec3 b) { return away(a) < away(b); });
    others.insert(others.begin(), *onStander);
    Land(others);
}

void CanMoveBlock::Land(const std::vector<eng::Vec3>& choices) {
    for (const eng::Vec3& c : choices)
        if (Free(c)) return SetPosition(c);
    // Nowhere free: where it stood at the view request, else the plain rule's choice.
    SetPosition(Free(OrigPos) || choices.empty() ? OrigPos : choices.front());
}

// The middle of the cell the object would fill there (its stander's centre raised by one cell)
// lies inside no block, tree or other stone, at the places they stand now.
bool CanMoveBlock::Free(eng::Vec3 pos) const {
    const eng::Vec3 middle = pos + eng::Vec3{0, kCell - standHeight, 0};
    for (const eng::Collider* c : world().system<eng::Physics>().collidersAt(middle, solidLayer))
        if (!IsUnder(c->gameObject(), gameObject())) return false;
    return true;
}

}  // namespace sanshi
