// The update phase walks only the components that may have an every-frame hook; it must still
// update exactly those that are started, enabled and active, in creation order, while
// components come and go and types without the hook drop out.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace {

using eng::Component;
using eng::GameObject;
using eng::Ref;
using eng::World;

std::vector<const Component*> g_updated;

class Ticking : public Component {
protected:
    void onUpdate() override { g_updated.push_back(this); }
};

// Has no every-frame hook of its own.
class Still : public Component {};

// Adds a component to its object from its own update: the new one waits for the next frame.
class Sprouting : public Ticking {
protected:
    void onUpdate() override {
        Ticking::onUpdate();
        if (sprouts-- > 0) gameObject().addComponent<Ticking>();
    }

public:
    int sprouts = 0;
};

TEST(UpdatePhase, UpdatesTheStartedEnabledActiveComponentsInCreationOrderWhateverComesAndGoes) {
    eng::log::setEcho(false);
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        World world;
        std::vector<Ref<Component>> made;  // creation order
        std::vector<Ref<GameObject>> objects;
        auto pick = [&]() -> GameObject* { return objects.empty() ? nullptr : objects[rng() % objects.size()].get(); };
        auto add = [&](GameObject& o) {
            switch (rng() % 4) {
                case 0: made.emplace_back(o.addComponent<Still>()); break;
                case 1: {
                    auto* s = o.addComponent<Sprouting>();
                    s->sprouts = 1;
                    made.emplace_back(s);
                    break;
                }
                default: made.emplace_back(o.addComponent<Ticking>()); break;
            }
        };
        for (int frame = 0; frame < 60; ++frame) {
            for (unsigned ops = rng() % 4; ops > 0; --ops) {
                switch (rng() % 6) {
                    case 0:
                    case 1: {
                        GameObject* parent = rng() % 3 == 0 ? pick() : nullptr;
                        GameObject* o = world.createObject("o", parent ? &parent->transform() : nullptr);
                        objects.emplace_back(o);
                        add(*o);
                        break;
                    }
                    case 2:
                        if (GameObject* o = pick()) o->setActive(!o->activeSelf());
                        break;
                    case 3:
                        if (GameObject* o = pick()) world.destroy(o);
                        break;
                    case 4:
                        if (!made.empty())
                            if (Component* c = made[rng() % made.size()].get()) c->setEnabled(!c->enabled());
                        break;
                    default:
                        if (!made.empty())
                            if (Component* c = made[rng() % made.size()].get()) world.destroy(c);
                        break;
                }
            }
            // What the phase must update (sprouts of the last frame included): started before or in this frame's start phase (the
            // start phase starts every enabled, active component), enabled, active, ticking.
            std::vector<const Component*> want;
            for (Ticking* t : world.findObjectsOfType<Ticking>())
                if (t->enabled() && t->created()) want.push_back(t);
            g_updated.clear();
            world.step(0.1f);
            ASSERT_EQ(g_updated, want) << "seed " << seed << ", frame " << frame;
            std::erase_if(objects, [](const Ref<GameObject>& r) { return !r; });
        }
    }
    eng::log::setEcho(true);
}

TEST(UpdatePhase, AComponentWithoutAnEveryFrameHookLeavesTheOthersInTheirOrder) {
    World world;
    GameObject* o = world.createObject("o");
    Ticking* a = o->addComponent<Ticking>();
    o->addComponent<Still>();
    Ticking* b = o->addComponent<Ticking>();
    for (int frame = 0; frame < 3; ++frame) {
        g_updated.clear();
        world.step(0.1f);
        EXPECT_EQ(g_updated, (std::vector<const Component*>{a, b})) << "frame " << frame;
    }
}

}  // namespace
