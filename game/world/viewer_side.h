// The side an axis view is seen from, as a unit vector: the direction of that view's hide ray.
// Sand tiles and mechanisms nudge themselves (and what they reveal) along it so that a vanishing
// block stays drawn in front of the block that takes its place.
#pragma once

#include "engine/math/vec.h"
#include "game/world/camera_controller.h"

namespace sanshi {

// +x in the right view, +y in the top view, -z in the forward view; zero in the oblique view.
inline eng::Vec3 ViewerSide(CameraLook look) {
    switch (look) {
        case CameraLook::Right:
            return eng::Vec3::right();
        case CameraLook::Top:
            return eng::Vec3::up();
        case CameraLook::Forward:
            return eng::Vec3::back();
        default:
            return eng::Vec3::zero();
    }
}

}  // namespace sanshi
