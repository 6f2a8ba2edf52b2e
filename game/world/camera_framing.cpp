#include "game/world/camera_framing.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include "engine/app/app.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/world.h"
#include "game/ui/hud_layout.h"

namespace sanshi {

namespace {

// Equal to the bit (a negative zero is not a zero, a NaN is itself), as the fit would see it.
template <class T>
bool sameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T>);
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

Framing FitPoints(const std::vector<eng::Vec3>& points, eng::Quat rotation, eng::Vec2 screen, eng::Rect area,
                  float margin, float maxPixelsPerUnit, float hintPixelsPerUnit) {
    Framing out;
    if (points.empty() || screen.x <= 0 || screen.y <= 0) return out;
    const eng::Vec3 right = rotation * eng::Vec3{1, 0, 0};
    const eng::Vec3 up = rotation * eng::Vec3{0, 1, 0};
    const eng::Vec3 forward = rotation * eng::Vec3{0, 0, 1};
    constexpr float kBig = std::numeric_limits<float>::max();
    float x0 = kBig, x1 = -kBig, y0 = kBig, y1 = -kBig, z0 = kBig, z1 = -kBig;
    for (const eng::Vec3& p : points) {
        const float x = eng::dot(p, right), y = eng::dot(p, up), z = eng::dot(p, forward);
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
        z0 = std::min(z0, z), z1 = std::max(z1, z);
    }
    // Pixels per world unit: the largest at which the points' extent fits the free area, with the
    // margin and without it.
    auto fit = [&](float m) {
        const float aw = std::max(1.0f, area.width() - 2 * m), ah = std::max(1.0f, area.height() - 2 * m);
        return std::min(aw / std::max(x1 - x0, 1e-3f), ah / std::max(y1 - y0, 1e-3f));
    };
    const float tight = fit(0);
    // The hint may eat into the margin, never beyond the free area.
    float ppu = std::min(tight, std::max(fit(margin), hintPixelsPerUnit));
    ppu = std::min(ppu, std::max(maxPixelsPerUnit, hintPixelsPerUnit));
    out.orthographicSize = screen.y / (2 * ppu);
    // The points' centre goes to the free area's centre: the pivot (the screen's centre) sits
    // that far from it, in world units.
    const eng::Vec2 offset = (area.center() - screen * 0.5f) * (1 / ppu);
    const float cx = (x0 + x1) / 2 - offset.x, cy = (y0 + y1) / 2 - offset.y, cz = (z0 + z1) / 2;
    out.pivot = right * cx + up * cy + forward * cz;
    return out;
}

void CameraFraming::Collect(const std::vector<eng::GameObject*>& roots) {
    points.clear();
    for (eng::GameObject* root : roots) {
        if (!root) continue;
        for (eng::MeshRenderer* r : root->getComponentsInChildren<eng::MeshRenderer>(true)) {
            if (!r->mesh) continue;
            const eng::Bounds b = r->mesh->bounds();
            for (int i = 0; i < 8; ++i) {
                const eng::Vec3 local{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
                points.push_back(r->transform().transformPoint(local));
            }
        }
    }
}

eng::Rect CameraFraming::Area() {
    if (auto* source = world().findObjectOfType<HudLayout>()) return source->FreeArea();
    const eng::App& app = world().app();
    return {{0, 0}, {static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight())}};
}

void CameraFraming::Apply() {
    auto* cam = gameObject().getComponent<eng::Camera>();
    eng::Transform* pivot = transform().parent() ? transform().parent() : &transform();
    if (!cam || points.empty()) return;
    const eng::App& app = world().app();
    const eng::Vec2 screen{static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight())};
    const eng::Rect area = Area();
    const float margin = marginFraction * std::min(area.width(), area.height());
    // A unit never larger than a ninth of the free area's shorter side: 3 x 3 cells at least.
    const float maxPpu = std::min(area.width(), area.height()) / 9;
    const float hint = hintSize > 0 ? screen.y / (2 * hintSize) : 0;
    const eng::Quat rotation = pivot->rotation();
    const bool same = last_ && sameBits(last_->rotation, rotation) && sameBits(last_->screen, screen) &&
                      sameBits(last_->area, area) && sameBits(last_->margin, margin) &&
                      sameBits(last_->maxPpu, maxPpu) && sameBits(last_->hint, hint) &&
                      last_->points.size() == points.size() &&
                      std::memcmp(last_->points.data(), points.data(), points.size() * sizeof(eng::Vec3)) == 0;
    if (!same)
        last_ = Fit{points, rotation, screen, area,
                    margin, maxPpu,   hint,   FitPoints(points, rotation, screen, area, margin, maxPpu, hint)};
    const Framing& f = last_->framing;
    cam->orthographicSize = f.orthographicSize;
    if (pivot != &transform()) pivot->setPosition(f.pivot);
}

void CameraFraming::onCreate() {
    Apply();
}
void CameraFraming::onUpdate() {
    Apply();
}

}  // namespace sanshi
