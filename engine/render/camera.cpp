#include "engine/render/camera.h"

#include <cstdint>
#include <vector>

#include "engine/app/app.h"
#include "engine/scene/world.h"

namespace eng {

// At least 1, so a screen size of zero cannot cause a division by zero in aspect() or the pixel
// mapping.
float Camera::pixelWidth() const {
    return static_cast<float>(std::max(1, world().app().screenWidth()));
}
float Camera::pixelHeight() const {
    return static_cast<float>(std::max(1, world().app().screenHeight()));
}
float Camera::aspect() const {
    return pixelWidth() / pixelHeight();
}

Mat4 Camera::worldToCameraMatrix() const {
    // Scale on the camera's object must not stretch the view, so only position and rotation count.
    return Mat4::trs(transform().position(), transform().rotation(), Vec3::one()).inverse();
}

Mat4 Camera::projectionMatrix() const {
    const float n = nearClipPlane, f = farClipPlane;
    Mat4 p;
    if (orthographic) {
        p.m[0][0] = 1.0f / (orthographicSize * aspect());
        p.m[1][1] = 1.0f / orthographicSize;
        // With the offset below, z = n gives (2n - f - n) / (f - n) = -1 and z = f gives +1; n and
        // f must differ.
        p.m[2][2] = 2.0f / (f - n);
        p.m[3][2] = -(f + n) / (f - n);
    } else {
        const float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
        p.m[0][0] = 1.0f / (t * aspect());
        p.m[1][1] = 1.0f / t;
        // At z = n this row yields -n and w is n, so depth is -1; at z = f it yields f over f, +1.
        p.m[2][2] = (f + n) / (f - n);
        p.m[2][3] = 1.0f;  // w = camera-space z: the camera looks along +z
        p.m[3][2] = -2.0f * f * n / (f - n);
        p.m[3][3] = 0.0f;
    }
    return p;
}

Ray Camera::screenPointToRay(Vec2 px) const {
    // Pixel 0 maps to -1, the middle to 0 and the full width to +1.
    const float nx = 2.0f * px.x / pixelWidth() - 1.0f;
    const float ny = 2.0f * px.y / pixelHeight() - 1.0f;
    const Quat rot = transform().rotation();
    const Vec3 right = rot * Vec3::right(), up = rot * Vec3::up(), fwd = rot * Vec3::forward();
    const Vec3 pos = transform().position();
    if (orthographic) {
        Vec3 origin =
            pos + right * (nx * orthographicSize * aspect()) + up * (ny * orthographicSize) + fwd * nearClipPlane;
        return Ray{origin, fwd};
    }
    const float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    Vec3 dir = (right * (nx * t * aspect()) + up * (ny * t) + fwd).normalized();
    // Dividing by the cosine to the view axis puts the origin on the flat near plane, not at a
    // fixed distance along the ray.
    return Ray{pos + dir * (nearClipPlane / dot(dir, fwd)), dir};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Vec3 cam = worldToCameraMatrix().transformPoint(world);
    const Vec3 ndc = projectionMatrix().transformPoint(cam);
    // Returns camera-space z rather than clip depth, so screenToWorldPoint() can take the result
    // back.
    return {(ndc.x + 1.0f) * 0.5f * pixelWidth(), (ndc.y + 1.0f) * 0.5f * pixelHeight(), cam.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    const Ray r = screenPointToRay({screen.x, screen.y});
    const Vec3 fwd = transform().rotation() * Vec3::forward();
    // Walk along the ray until the point lies `screen.z` in front of the camera.
    const float along = dot(r.origin - transform().position(), fwd);
    // The origin already lies nearClipPlane ahead: for near 0.3 and z 10, the remaining 9.7 is
    // divided by the cosine.
    return r.at((screen.z - along) / dot(r.direction, fwd));
}

Camera* Camera::main(World& world) {
    // Every coin asks each frame: finding the cameras walks all of the world's components, so the
    // enabled cameras on active objects are kept until something is made, destroyed, switched
    // or moved in the tree (the scene's change count). Tags are read afresh on every call.
    struct Known {
        const World* world = nullptr;
        std::uint64_t changes = 0;
        std::vector<Camera*> cameras;
    };
    thread_local Known known;
    if (known.world != &world || known.changes != uiChangeCount()) {
        known.cameras.clear();
        for (Camera* c : world.findObjectsOfType<Camera>())
            if (c->enabled()) known.cameras.push_back(c);
        known.world = &world;
        known.changes = uiChangeCount();
    }
    for (Camera* c : known.cameras)
        if (c->gameObject().compareTag("MainCamera")) return c;
    return known.cameras.empty() ? nullptr : known.cameras.front();
}

}  // namespace eng
