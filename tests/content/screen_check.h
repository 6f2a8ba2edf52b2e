// The check of one screen as the player sees it, from what a frame draws: the level's pieces lie
// on screen and clear of every text and button, no text crosses another text or a button, and
// every button lies wholly on screen, apart from its neighbours and at least a thumb's size.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace screencheck {

// The shapes the game must fit, in CSS pixels: small and tall phones upright, a tablet, a phone
// and a laptop held sideways, the desktop window.
struct Shape {
    int w, h;
    std::string Name() const { return std::to_string(w) + "x" + std::to_string(h); }
};
inline const std::vector<Shape> kShapes = {{360, 640}, {390, 844},  {412, 915}, {768, 1024},
                                           {844, 390}, {1280, 720}, {540, 960}};

inline constexpr float kTarget = 44;    // CSS px: the smallest button side
inline constexpr float kButtonGap = 8;  // CSS px between neighbouring buttons

struct Box {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    void Add(eng::Vec2 p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    float W() const { return x1 - x0; }
    float H() const { return y1 - y0; }
    // By more than `slack` pixels each way.
    bool Crosses(const Box& o, float slack = 0.5f) const {
        return std::min(x1, o.x1) - std::max(x0, o.x0) > slack && std::min(y1, o.y1) - std::max(y0, o.y0) > slack;
    }
    bool Inside(const Box& o, float slack = 0.5f) const {
        return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
    }
    float GapTo(const Box& o) const {
        const float dx = std::max({0.0f, o.x0 - x1, x0 - o.x1}), dy = std::max({0.0f, o.y0 - y1, y0 - o.y1});
        return std::max(dx, dy);
    }
    std::string Str() const {
        auto r = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
        return "[" + r(x0) + ".." + r(x1) + " x " + r(y0) + ".." + r(y1) + "]";
    }
};
inline Box BoxOf(const eng::Rect& r) {
    Box b;
    b.Add(r.min);
    b.Add(r.max());
    return b;
}

// What one screen showed, and what was wrong with it.
struct Findings {
    std::vector<std::string> faults;
    float smallestButton = std::numeric_limits<float>::max();  // shorter side, px
    std::string smallestButtonName;
    void Fault(const std::string& where, const std::string& what) { faults.push_back(where + ": " + what); }
};

inline bool Under(const eng::GameObject& obj, const eng::GameObject* root) {
    if (!root) return true;
    for (const eng::Transform* t = &obj.transform(); t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}
inline bool InScroll(const eng::GameObject& obj) {
    return obj.getComponentInParent<eng::ScrollRect>() != nullptr;
}

// The texts and buttons drawn this frame under `root` (every canvas when null).
struct UiParts {
    struct Item {
        Box box;
        std::string name;
        const eng::Button* owner = nullptr;  // a caption's button
        bool scrolled = false;
    };
    std::vector<Item> texts, buttons;
};

inline UiParts CollectUi(eng::World& world, const eng::GameObject* root) {
    eng::Canvas::layoutAll(world);
    UiParts out;
    for (const eng::UiDrawItem& item : eng::buildUiDrawList(world)) {
        if (!item.text || item.color.a < 0.01f || !Under(item.text->gameObject(), root)) continue;
        eng::Text& text = *item.text;
        if (text.text.empty()) continue;
        const eng::Rect local = text.rectTransform().rect();
        const float lh = eng::fontMetrics().lineHeight(text.fontSize);
        Box ink;
        for (const eng::TextLine& line : text.layoutLines()) {
            if (line.width <= 0) continue;
            for (eng::Vec2 p : {line.origin, line.origin + eng::Vec2{line.width, lh}})
                ink.Add(item.corners[0] + (p - local.min) * item.scale);
        }
        if (item.clip) {  // a text scrolled partly out of its view shows only inside it
            const Box c = BoxOf(*item.clip);
            ink.x0 = std::max(ink.x0, c.x0), ink.y0 = std::max(ink.y0, c.y0);
            ink.x1 = std::min(ink.x1, c.x1), ink.y1 = std::min(ink.y1, c.y1);
        }
        if (ink.x1 <= ink.x0 || ink.y1 <= ink.y0) continue;
        out.texts.push_back({ink, text.gameObject().name(), text.gameObject().getComponentInParent<eng::Button>(),
                             InScroll(text.gameObject())});
    }
    for (eng::Button* b : world.findObjectsOfType<eng::Button>()) {
        if (!b->isActiveAndEnabled() || !Under(b->gameObject(), root)) continue;
        out.buttons.push_back({BoxOf(eng::rectTransformOf(b->gameObject()).screenRect()), b->gameObject().name(), b,
                               InScroll(b->gameObject())});
    }
    return out;
}

inline void CheckUi(const UiParts& ui, eng::Vec2 screen, const std::string& where, Findings& f) {
    const Box whole = BoxOf({{0, 0}, screen});
    for (const auto& b : ui.buttons) {
        const float side = std::min(b.box.W(), b.box.H());
        if (side < f.smallestButton) f.smallestButton = side, f.smallestButtonName = b.name;
        if (side < kTarget - 0.5f)
            f.Fault(where, "button " + b.name + " is " + std::to_string(side) + " px on its shorter side");
        if (!b.scrolled && !b.box.Inside(whole))
            f.Fault(where, "button " + b.name + " " + b.box.Str() + " leaves the screen");
    }
    for (size_t i = 0; i < ui.buttons.size(); ++i)
        for (size_t j = i + 1; j < ui.buttons.size(); ++j) {
            const auto &a = ui.buttons[i], &b = ui.buttons[j];
            if (a.scrolled != b.scrolled) continue;
            if (a.box.GapTo(b.box) < kButtonGap - 0.5f)
                f.Fault(where, "buttons " + a.name + " and " + b.name + " are closer than " +
                                   std::to_string(static_cast<int>(kButtonGap)) + " px");
        }
    for (size_t i = 0; i < ui.texts.size(); ++i) {
        const auto& t = ui.texts[i];
        if (!t.scrolled && !t.box.Inside(whole))
            f.Fault(where, "text " + t.name + " " + t.box.Str() + " leaves the screen");
        for (size_t j = i + 1; j < ui.texts.size(); ++j)
            if (t.box.Crosses(ui.texts[j].box))
                f.Fault(where, "text " + t.name + " " + t.box.Str() + " crosses text " + ui.texts[j].name + " " +
                                   ui.texts[j].box.Str());
        for (const auto& b : ui.buttons)
            if (b.owner != t.owner && t.box.Crosses(b.box))
                f.Fault(where, "text " + t.name + " " + t.box.Str() + " crosses button " + b.name);
    }
}

inline std::array<eng::Vec3, 8> Corners(const eng::Bounds& b) {
    std::array<eng::Vec3, 8> out;
    for (int i = 0; i < 8; ++i)
        out[i] = {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
    return out;
}

inline eng::Vec2 ToPixels(const eng::Mat4& clip, eng::Vec3 p, eng::Vec2 screen) {
    const eng::Vec3 ndc = clip.transformPoint(p);
    return {(ndc.x + 1) / 2 * screen.x, (ndc.y + 1) / 2 * screen.y};
}

inline size_t DrawnPieces(const eng::SceneDrawList& list) {
    size_t n = 0;
    for (const eng::SceneDraw& d : list.draws)
        if (d.mesh && (d.pass == eng::DrawPass::Opaque || d.pass == eng::DrawPass::Transparent)) n += d.count;
    return n;
}

// The level as the main camera draws it: every drawn piece's bounds lie on screen and clear of
// the texts and buttons. A piece wholly off screen is left out of the draw list, so the count
// of drawn pieces is held against the camera seeing the whole world.
// `area` narrows "on screen" to a part of it.
inline void CheckLevel(eng::World& world, const UiParts& ui, eng::Vec2 screen, const std::string& where, Findings& f,
                       std::optional<eng::Rect> area = std::nullopt) {
    eng::Camera* cam = eng::Camera::main(world);
    if (!cam) return f.Fault(where, "no camera");
    const eng::SceneDrawList list = eng::buildSceneDrawList(world, *cam);
    const float size = cam->orthographicSize;
    cam->orthographicSize = size * 100;
    const size_t all = DrawnPieces(eng::buildSceneDrawList(world, *cam));
    cam->orthographicSize = size;
    if (DrawnPieces(list) < all)
        f.Fault(where, std::to_string(all - DrawnPieces(list)) + " of the level's pieces lie wholly off screen");
    const Box whole = BoxOf(area.value_or(eng::Rect{{0, 0}, screen}));
    for (const eng::SceneDraw& d : list.draws) {
        if (!d.mesh || (d.pass != eng::DrawPass::Opaque && d.pass != eng::DrawPass::Transparent)) continue;
        const auto corners = Corners(d.mesh->bounds());
        for (size_t i = d.first; i < d.first + d.count; ++i) {
            eng::Mat4 model;
            std::copy(list.instances[i].model, list.instances[i].model + 16, &model.m[0][0]);
            const eng::Mat4 clip = list.viewProjection * model;
            Box box;
            for (const eng::Vec3& c : corners) box.Add(ToPixels(clip, c, screen));
            if (!box.Inside(whole, 1)) {
                f.Fault(where, "piece " + d.name + " " + box.Str() + " leaves the screen");
                continue;
            }
            for (const auto& t : ui.texts)
                if (box.Crosses(t.box, 1))
                    f.Fault(where, "piece " + d.name + " " + box.Str() + " lies under text " + t.name);
            for (const auto& b : ui.buttons)
                if (box.Crosses(b.box, 1))
                    f.Fault(where, "piece " + d.name + " " + box.Str() + " lies under button " + b.name);
        }
    }
}

}  // namespace screencheck
