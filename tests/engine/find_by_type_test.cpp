// The lookups by type keep a list per type that follows the world's components as they come
// and go; they must answer exactly what a look at every live component would.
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

// Checks the world's lookups by type against a slow reference that walks a list of references to
// the components the test made. A small class tree lets one component answer for several types.
// The main test applies random changes and, after each one, compares both lookups for six types,
// with and without inactive objects. The other tests pin what a destruction hook sees in
// mid-teardown and how a condition combines with the active filter.
class Part : public Component {};
class Wheel : public Part {};
class Spoke : public Wheel {};
class Lamp : public Part {};
class Loose : public Component {};

// Every component ever made, in creation order, as the reference reads them.
struct Made {
    // Entries stay after their component dies: the reference then reads null and is skipped, so
    // what remains keeps its creation order.
    std::vector<Ref<Component>> all;

    template <class T>
    std::vector<T*> live(bool includeInactive) const {
        std::vector<T*> out;
        for (const Ref<Component>& r : all) {
            Component* c = r.get();
            // Inactive means the object is off by itself or through a parent; whether the
            // component is enabled plays no part.
            if (!c || (!includeInactive && !c->gameObject().activeInHierarchy())) continue;
            if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
        }
        return out;
    }
};

template <class T>
void expectSameAnswers(const World& world, const Made& made, const std::string& where) {
    for (bool inactive : {false, true}) {
        const std::vector<T*> want = made.live<T>(inactive);
        EXPECT_EQ(world.findObjectsOfType<T>(inactive), want) << where << ", inactive " << inactive;
        // Order counts in the single lookup too: it must give the oldest match, or null when there
        // is none.
        EXPECT_EQ(world.findObjectOfType<T>(inactive), want.empty() ? nullptr : want.front()) << where;
    }
}

void expectAllSame(const World& world, const Made& made, const std::string& where) {
    expectSameAnswers<Component>(world, made, where);
    expectSameAnswers<Part>(world, made, where);
    expectSameAnswers<Wheel>(world, made, where);
    expectSameAnswers<Spoke>(world, made, where);
    expectSameAnswers<Lamp>(world, made, where);
    expectSameAnswers<Loose>(world, made, where);
}

Component* addRandomPart(GameObject& o, std::mt19937& rng) {
    switch (rng() % 5) {
        case 0: return o.addComponent<Part>();
        case 1: return o.addComponent<Wheel>();
        case 2: return o.addComponent<Spoke>();
        case 3: return o.addComponent<Lamp>();
        default: return o.addComponent<Loose>();
    }
}

TEST(FindByType, AnswersAsALookAtEveryLiveComponentThroughAdditionsRemovalsAndSwitches) {
    eng::log::setEcho(false);
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        World world;
        Made made;
        std::vector<Ref<GameObject>> objects;
        // Gives null when there are no objects or when the drawn one has died and is still listed,
        // so each caller checks.
        auto pick = [&]() -> GameObject* {
            if (objects.empty()) return nullptr;
            return objects[rng() % objects.size()].get();
        };
        for (int op = 0; op < 120; ++op) {
            const std::string where = "seed " + std::to_string(seed) + ", step " + std::to_string(op);
            // Of nine equal draws two create and two run a frame, so a destroy request often stays
            // pending over several checks.
            switch (rng() % 9) {
                case 0:
                case 1: {  // a new object, sometimes under another, sometimes built in a batch
                    GameObject* parent = rng() % 3 == 0 ? pick() : nullptr;
                    auto build = [&] {
                        GameObject* o = world.createObject("o", parent ? &parent->transform() : nullptr);
                        objects.emplace_back(o);
                        for (unsigned n = rng() % 3; n > 0; --n) made.all.emplace_back(addRandomPart(*o, rng));
                    };
                    if (rng() % 2)
                        world.batch(build);
                    else
                        build();
                    break;
                }
                case 2:
                    if (GameObject* o = pick()) made.all.emplace_back(addRandomPart(*o, rng));
                    break;
                case 3:
                    if (GameObject* o = pick()) o->setActive(!o->activeSelf());
                    break;
                case 4:
                    // Destruction waits for the next step, so until then both sides must still
                    // count the object's parts.
                    if (GameObject* o = pick()) world.destroy(o);
                    break;
                case 5:
                    if (GameObject* o = pick(); o && !o->getComponents<Component>().empty())
                        world.destroy(o->getComponents<Component>().front());
                    break;
                case 6:
                    // Moving an object under itself or its own descendant would close a loop, so
                    // such pairs are skipped. A move can also change whether the subtree is active
                    // without any switch.
                    if (GameObject *o = pick(), *p = pick(); o && p && o != p && !p->transform().isChildOf(&o->transform()))
                        o->transform().setParent(&p->transform());
                    break;
                default:
                    world.step(0.1f);
                    std::erase_if(objects, [](const Ref<GameObject>& r) { return !r; });
                    break;
            }
            expectAllSame(world, made, where);
            if (::testing::Test::HasFailure()) break;
        }
    }
    eng::log::setEcho(true);
}

// Looks the parts up from its destruction hook.
class Looker : public Component {
public:
    // Must be set before the looker is destroyed, as the hook writes through it unchecked.
    std::vector<Part*>* seen = nullptr;

protected:
    // Includes inactive objects, so a part is absent because it was destroyed, not because it was
    // switched off.
    void onDestroy() override { *seen = world().findObjectsOfType<Part>(true); }
};

TEST(FindByType, ADestructionHookSeesNothingDestroyedBeforeItInTheSameFrame) {
    // Components go first, then objects in the order asked, so the hook runs after what went
    // before it is freed: a lone component, or a whole object.
    for (const bool lone : {true, false}) {
        World world;
        Part* kept = world.createObject("keep")->addComponent<Part>();
        GameObject* doomed = world.createObject("doomed");
        Part* gone = doomed->addComponent<Lamp>();
        Part* other = doomed->addComponent<Wheel>();
        std::vector<Part*> seen;
        world.createObject("looker")->addComponent<Looker>()->seen = &seen;
        // Without this lookup the hook's own would be the first for Part, and a list built that
        // late could not show a stale entry.
        ASSERT_EQ(world.findObjectsOfType<Part>().size(), 3u);  // the lists are made
        if (lone)
            world.destroy(gone);
        else
            world.destroy(doomed);
        // Asked last, so the looker's hook runs after the lamp or the doomed object has gone.
        world.destroy(&world.findObjectOfType<Looker>()->gameObject());
        world.step(0.1f);
        // With the lone lamp destroyed the wheel stays, giving two parts; with the whole object
        // gone only the kept one is left.
        const std::vector<Part*> want = lone ? std::vector<Part*>{kept, other} : std::vector<Part*>{kept};
        EXPECT_EQ(seen, want) << (lone ? "a lone component" : "a whole object");
        EXPECT_EQ(world.findObjectsOfType<Part>(), want);
    }
}

TEST(FindByType, AFinderWithAConditionGivesTheFirstMatchInCreationOrder) {
    World world;
    GameObject* a = world.createObject("a");
    Lamp* first = a->addComponent<Lamp>();
    GameObject* b = world.createObject("b");
    Lamp* second = b->addComponent<Lamp>();
    b->setTag("Lit");
    auto lit = [](const Lamp& l) { return l.gameObject().compareTag("Lit"); };
    EXPECT_EQ(world.findObjectOfType<Lamp>(lit), second);
    EXPECT_EQ(world.findObjectOfType<Lamp>([](const Lamp&) { return true; }), first);
    // The tag still matches, but the active filter applies as well, so only the call that includes
    // inactive objects finds the second lamp.
    b->setActive(false);
    EXPECT_EQ(world.findObjectOfType<Lamp>(lit), nullptr);
    EXPECT_EQ(world.findObjectOfType<Lamp>(lit, true), second);
    EXPECT_EQ(world.findObjectOfType<Part>([](const Part&) { return false; }), nullptr);
}

}  // namespace
