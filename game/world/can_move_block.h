// A riding object: a movable thing that stands on a block instead of being one (push stones;
// the character through CanMovePlayer). It is flattened with the level in an axis view, set one
// cell behind or in front of the plane (and marked IsOverlap) when something shares its picture
// cell at its height, and returns to its depth, dropping onto its stander, on the way back.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"

namespace sanshi {

class CanMoveBlock : public eng::Component {
private:
    eng::Ref<eng::GameObject> stander;  // the block last found below

public:
    float maxXZ = 50;
    float maxY = 50;
    // Its position above its stander's centre, where a return sets it down: the character's
    // feet on the top face (1.5), a stone's centre in the cell above (3).
    float standHeight = 1.5f;

protected:
    eng::Vec3 OrigPos{};
    std::uint32_t layer = 0;      // "Block"
    std::uint32_t treeLayer = 0;  // "Tree"
    std::uint32_t solidLayer = 0;  // "Block", "Tree" and "Stone": what no return sets it into

public:
    // Displaced off the plane in the current projection; for the character also flattened where
    // nothing is under it in the picture (PlayerController).
    bool IsOverlap = false;

    // A short ray down from just above the object: the block hit becomes the stander; a miss
    // keeps the one found before.
    void FindStander();
    eng::Transform* Stander() const { return stander ? &stander->transform() : nullptr; }

    virtual void MoveToRight();
    virtual void MoveToForward();
    virtual void MoveToTop();
    virtual void MoveToOrig();

protected:
    void onStart() override;    // masks and bus bindings
    void onDestroy() override;  // bus bindings removed
    virtual void SetPosition(eng::Vec3 pos);

    // Flattening for a side view, along `viewer` (the viewer's side: +x or -z), onto the plane
    // at `plane` on that axis; a hit on the viewer's side puts the object `offset` behind the
    // plane, else a hit on the far side `offset` in front of it.
    void PlaceOnSidePlane(eng::Vec3 viewer, float plane, float offset, std::uint32_t mask);
    std::optional<eng::RaycastHit> Cast(eng::Vec3 origin, eng::Vec3 dir, float distance, std::uint32_t mask) const;

private:
    void RecordOriPos();
    // After a side view: depth restored; no block under it there means onto the stander.
    void DropAfterSideView(eng::Vec3 restored);
    // After the top view: onto the stander, else onto another block seen under it from above.
    void DropAfterTopView(eng::Vec3 seenAt);
    std::optional<eng::Vec3> OnStander() const;
    // The first of `choices` where the object fills no cell that something solid fills, else
    // the place it stood at the view request, else the first choice.
    void Land(const std::vector<eng::Vec3>& choices);
    bool Free(eng::Vec3 pos) const;
};

}  // namespace sanshi
