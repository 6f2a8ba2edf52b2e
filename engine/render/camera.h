// The camera: what part of the world a frame shows, and the mapping between screen pixels and
// world rays. Camera space follows the world's left-handed frame: x right, y up, and the camera
// looks along its own +z. Screen pixels have their origin at the bottom-left corner, as the
// pointer input reports them.
#pragma once

#include <cstdint>

#include "engine/math/vec.h"
#include "engine/scene/scene.h"

namespace eng {

class Camera : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 10;  // half the visible height, world units (orthographic)
    float fieldOfView = 60;       // vertical, degrees (perspective)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor = Color::hex(0xBFE3F0);
    std::uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn
    int depth = 0;                            // cameras draw in rising depth

    // Width over height of the screen the camera draws to (the App's screen size).
    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;

    // World to camera space (x right, y up, z forward, camera at the origin).
    Mat4 worldToCameraMatrix() const;
    // Camera space to clip space, GL conventions: near maps to depth -1, far to +1.
    Mat4 projectionMatrix() const;
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // The ray from the near plane through a screen point (pixels, origin bottom-left).
    Ray screenPointToRay(Vec2 screenPixels) const;
    // Screen pixels (x, y) of a world point, and its distance in front of the camera in z.
    Vec3 worldToScreenPoint(Vec3 world) const;
    // The world point at screen pixels (x, y) and distance z in front of the camera.
    Vec3 screenToWorldPoint(Vec3 screen) const;

    // The scene's main camera: the first enabled camera on an active object tagged
    // "MainCamera", else the first enabled camera on any active object; nullptr when none.
    static Camera* main(World& world);
};

}  // namespace eng
