// A headless world with one canvas, and helpers to build UI elements and tap them.
#pragma once

#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace uitest {

// A fixed step keeps the frames of every run alike, independent of real time.
constexpr float kDt = 1.0f / 60.0f;

struct UiWorld {
    eng::World world;
    eng::Canvas* canvas = nullptr;

    // The default size gives a canvas scale of 1, so units equal pixels; 540 x 960 gives 0.5.
    explicit UiWorld(int w = 1080, int h = 1920) {
        world.app().setScreenSize(w, h);
        canvas = world.createObject("Canvas")->addComponent<eng::Canvas>();
    }
    eng::Input& input() { return world.system<eng::Input>(); }
    eng::EventSystem& events() { return world.system<eng::EventSystem>(); }

    // A rectangle under `parent` (the canvas by default), centred on its anchors.
    eng::RectTransform* rect(const std::string& name, eng::Vec2 anchored, eng::Vec2 size, eng::GameObject* parent = nullptr) {
        // The size delta set below equals the real size only while the anchors coincide. A caller
        // that spreads them later gets the delta added to the anchored span.
        eng::GameObject* o = world.createObject(name, &(parent ? parent : &canvas->gameObject())->transform());
        auto* rt = o->addComponent<eng::RectTransform>();
        rt->setSizeDelta(size);
        rt->setAnchoredPosition(anchored);
        return rt;
    }
    eng::Image* image(const std::string& name, eng::Vec2 anchored, eng::Vec2 size, eng::GameObject* parent = nullptr) {
        return rect(name, anchored, size, parent)->gameObject().addComponent<eng::Image>();
    }
    eng::Button* button(const std::string& name, eng::Vec2 anchored, eng::Vec2 size, int* clicks, eng::GameObject* parent = nullptr) {
        eng::Image* img = image(name, anchored, size, parent);
        // The Image is already on the object when the Button is added; tests rely on targetGraphic
        // being set without assigning it.
        auto* b = img->gameObject().addComponent<eng::Button>();
        // The listener keeps the pointer, so the counter must live as long as the button can be
        // clicked. Null leaves the button without a listener.
        if (clicks) b->onClick.addListener([clicks] { ++*clicks; });
        return b;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    // Press in one frame, release in the next, at screen pixels.
    void tap(eng::Vec2 screen) {
        input().tap(screen);
        frames(2);
    }
    // Takes steps + 2 frames: one for the press, one per move and one for the release, so 7 by
    // default.
    void drag(eng::Vec2 from, eng::Vec2 to, int steps = 5) {
        input().press(from);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            // The cast avoids integer division, which would give 0 until the last step. At i ==
            // steps t is 1, so the pointer arrives before it is released.
            float t = static_cast<float>(i) / steps;
            input().movePointer(from + (to - from) * t);
            frames(1);
        }
        input().release(to);
        frames(1);
    }
};

}  // namespace uitest
