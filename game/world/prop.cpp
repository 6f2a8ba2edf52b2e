/*
 * Places a prop for the side views by casting toward the viewer first and away second, from where
 * it stands before the move.
 */
#include "game/world/prop.h"

namespace sanshi {

void Prop::onCreate() {
    BlockBase::onCreate();
    stoneLayer = eng::Layers::mask("Stone");
}

void Prop::PlaceOnSidePlane(eng::Vec3 viewer, float plane) {
    const std::uint32_t m = layer | treeLayer | stoneLayer;
    const eng::Vec3 p = transform().position();
    // The viewer is at +x in the right view and at -z in the forward view, so a hit on that side
    // gives 44 for plane 50 and -44 for plane -50.
    const float toViewer = viewer.x != 0 ? 1.0f : -1.0f;
    float depth = plane;
    if (Cast(p, viewer, 100, m))
        depth = plane - toViewer * 6;
    else if (Cast(p, -viewer, 100, m))
        depth = plane + toViewer * 6;
    transform().setPosition(viewer.x != 0 ? eng::Vec3{depth, OrigPos.y, OrigPos.z}
                                          : eng::Vec3{OrigPos.x, OrigPos.y, depth});
}

void Prop::MoveToRight() {
    PlaceOnSidePlane(eng::Vec3::right(), maxXZ);
}

void Prop::MoveToForward() {
    PlaceOnSidePlane(eng::Vec3::back(), -maxXZ);
}

}  // namespace sanshi
