// The base of every solid piece of a level. On a view request it records where it stands; when
// the camera has turned to an axis view it flattens itself onto that view's plane (switched off
// when another block hides it along the view axis, one cell back when a tree stands on the
// viewer's side); on the way back to the oblique view it switches on and returns.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/physics/physics.h"
#include "engine/scene/scene.h"

namespace sanshi {

class BlockBase : public eng::Component {
public:
    float maxXZ = 50;     // the right and forward planes' distance from the origin
    float maxY = 50;      // the top plane's height
    eng::Vec3 OrigPos{};  // where the block stood at the last view request

    virtual void MoveToRight();
    virtual void MoveToForward();
    virtual void MoveToTop();
    virtual void MoveToOrig();

protected:
    std::uint32_t layer = 0;      // "Block"
    std::uint32_t treeLayer = 0;  // "Tree"

    void onCreate() override;   // masks and bus bindings
    void onStart() override;    // registers with the level registry
    void onDestroy() override;  // bus bindings removed

    // A ray of at most `distance` from `origin` against `mask`.
    std::optional<eng::RaycastHit> Cast(eng::Vec3 origin, eng::Vec3 dir, float distance, std::uint32_t mask) const;

private:
    void RecordOriPos();
};

}  // namespace sanshi
