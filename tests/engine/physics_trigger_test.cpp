// Trigger entry and exit, and falling bodies, driven through the world's frame step.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"

namespace {

using eng::BoxCollider;
using eng::GameObject;
using eng::Vec3;

constexpr float kDt = 1.0f / 60;

// Records the trigger hooks its object receives, as "enter:Tag" / "exit:Tag".
class TriggerLog : public eng::Component {
public:
    std::vector<std::string> events;
    int playerEntries = 0;
    std::function<void(eng::Collider&)> onEnter;

protected:
    void onTriggerEnter(eng::Collider& other) override {
        events.push_back("enter:" + other.tag());
        if (other.compareTag("Player")) ++playerEntries;
        if (onEnter) onEnter(other);
    }
    void onTriggerExit(eng::Collider& other) override { events.push_back("exit:" + other.gameObject().tag()); }
};

class Triggers : public ::testing::Test {
protected:
    GameObject* box(const char* name, const char* tag, Vec3 pos, Vec3 size, bool trigger) {
        GameObject* o = world.createObject(name);
        o->setTag(tag);
        o->transform().setPosition(pos);
        auto* c = o->addComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        o->addComponent<TriggerLog>();
        return o;
    }
    static std::vector<std::string>& log(GameObject* o) { return o->getComponent<TriggerLog>()->events; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    using Events = std::vector<std::string>;

    eng::World world;
};

TEST_F(Triggers, EntryAndExitReachBothObjectsWithTheOtherColliderOncePerChange) {
    GameObject* coin = box("coin", "Coin", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* player = box("player", "Player", {5, 0, 0}, {1, 2, 1}, false);
    frames(2);
    EXPECT_TRUE(log(coin).empty());
    player->transform().setPosition({0.5f, 0, 0});
    frames(3);
    EXPECT_EQ(log(coin), (Events{"enter:Player"}));
    EXPECT_EQ(log(player), (Events{"enter:Coin"}));
    EXPECT_EQ(coin->getComponent<TriggerLog>()->playerEntries, 1);
    EXPECT_EQ(player->getComponent<TriggerLog>()->playerEntries, 0);
    player->transform().setPosition({5, 0, 0});
    frames(3);
    EXPECT_EQ(log(coin), (Events{"enter:Player", "exit:Player"}));
    EXPECT_EQ(log(player), (Events{"enter:Coin", "exit:Coin"}));
}

TEST_F(Triggers, TouchingFacesDoNotEnterButAShrunkenColliderInsideDoes) {
    GameObject* portal = box("portal", "Portal", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* player = box("player", "Player", {2, 0, 0}, {2, 2, 2}, false);  // faces touch at x = 1
    frames(1);
    EXPECT_TRUE(log(portal).empty());
    // Arriving at a portal shrunk to nothing still counts as inside it.
    player->transform().setLocalScale({0, 0, 0});
    player->transform().setPosition({0, 0.2f, 0});
    frames(1);
    EXPECT_EQ(log(portal), (Events{"enter:Player"}));
}

// A view change switches hidden blocks off; a sand tile's trigger must not see the character
// "leave" because of it. Switched on again with the character still inside, it enters anew.
TEST_F(Triggers, SwitchingOffInsideGivesNoExitAndSwitchingOnAgainEntersAnew) {
    GameObject* sand = box("sand", "Untagged", {0, 0, 0}, {3, 1, 3}, true);
    GameObject* player = box("player", "Player", {0, 0, 0}, {1, 2, 1}, false);
    frames(1);
    ASSERT_EQ(log(sand), (Events{"enter:Player"}));
    sand->setActive(false);
    frames(2);
    sand->setActive(true);
    frames(1);
    EXPECT_EQ(log(sand), (Events{"enter:Player", "enter:Player"}));
    player->getComponent<BoxCollider>()->setEnabled(false);
    frames(2);
    EXPECT_EQ(log(sand).size(), 2u) << "a collider switched off leaves without an exit";
}

TEST_F(Triggers, AnObjectDestroyedInsideGivesNoExit) {
    GameObject* garage = box("garage", "Untagged", {0, 0, 0}, {3, 3, 3}, true);
    GameObject* stone = box("stone", "Stone", {0, 0, 0}, {2.8f, 2.8f, 2.8f}, false);
    frames(1);
    ASSERT_EQ(log(garage), (Events{"enter:Stone"}));
    world.destroy(stone);
    frames(3);
    EXPECT_EQ(log(garage), (Events{"enter:Stone"}));
}

TEST_F(Triggers, AHookThatDestroysItsObjectStopsNothingElse) {
    GameObject* coin = box("coin", "Coin", {0, 0, 0}, {1, 1, 1}, true);
    GameObject* coin2 = box("coin2", "Coin", {0.2f, 0, 0}, {1, 1, 1}, true);
    for (GameObject* c : {coin, coin2})
        c->getComponent<TriggerLog>()->onEnter = [this, c](eng::Collider&) { world.destroy(c); };
    GameObject* player = box("player", "Player", {0, 0, 0}, {1, 2, 1}, false);
    frames(2);
    EXPECT_EQ(log(player), (Events{"enter:Coin", "enter:Coin"}));
    EXPECT_EQ(world.find("coin"), nullptr);
    EXPECT_EQ(world.find("coin2"), nullptr);
}

TEST_F(Triggers, PairsOnOneObjectAreIgnoredAndTwoTriggersMeetOnce) {
    GameObject* a = box("a", "A", {0, 0, 0}, {2, 2, 2}, true);
    a->addComponent<BoxCollider>()->size = {1, 1, 1};  // its own solid core
    GameObject* b = box("b", "B", {0.5f, 0, 0}, {2, 2, 2}, true);
    frames(2);
    // a's trigger and its core each meet b's trigger once: one entry per pair, to both sides,
    // and nothing between a's own two colliders.
    EXPECT_EQ(log(a), (Events{"enter:B", "enter:B"}));
    EXPECT_EQ(log(b), (Events{"enter:A", "enter:A"}));
}

// ---- falling bodies ----

class Bodies : public Triggers {
protected:
    GameObject* stone(Vec3 pos, bool gravity) {
        GameObject* s = box("stone", "Stone", pos, {3, 3, 3}, false);
        auto* rb = s->addComponent<eng::Rigidbody>();
        rb->useGravity = gravity;
        return s;
    }
    static eng::Rigidbody* body(GameObject* o) { return o->getComponent<eng::Rigidbody>(); }
};

TEST_F(Bodies, WithGravityOffABodyStaysWhereTheCodePutsIt) {
    GameObject* s = stone({0, 10, 0}, false);
    frames(30);
    EXPECT_TRUE(eng::approxEqual(s->transform().position(), {0, 10, 0}));
    EXPECT_TRUE(eng::approxEqual(body(s)->velocity(), {}));
    s->transform().setPosition({3, 7, 0});
    frames(5);
    EXPECT_TRUE(eng::approxEqual(s->transform().position(), {3, 7, 0}));
}

TEST_F(Bodies, WithGravityOnItFallsAtNinePointEightOneAndRestsOnTheFirstColliderBelow) {
    box("low", "Untagged", {0, -9, 0}, {3, 3, 3}, false);     // top at -7.5
    box("trigger", "Untagged", {0, -3, 0}, {3, 3, 3}, true);  // triggers do not hold bodies
    GameObject* s = stone({0, 4.5f, 0}, true);                // bottom at 3
    frames(30);  // half a second: v = -4.905, fallen about 1.27 (semi-implicit steps)
    EXPECT_NEAR(body(s)->velocity().y, -9.81f * 0.5f, 1e-3f);
    EXPECT_NEAR(4.5f - s->transform().position().y, 0.5f * 9.81f * 0.25f, 0.06f);
    frames(120);
    EXPECT_FLOAT_EQ(s->transform().position().y, -6.0f);  // bottom on the top at -7.5
    EXPECT_FLOAT_EQ(body(s)->velocity().y, 0.0f);
    EXPECT_TRUE(body(s)->resting());
}

// A push stone moved over an edge: the code moves it sideways with gravity off, then switches
// gravity on; it drops onto the lower block, or keeps falling into the void.
TEST_F(Bodies, AStonePushedOffAnEdgeFallsOntoTheLowerBlockOrIntoTheVoid) {
    box("upper", "Untagged", {0, 0, 0}, {3, 3, 3}, false);
    box("lower", "Untagged", {3, -6, 0}, {3, 3, 3}, false);  // top at -4.5
    GameObject* s = stone({0, 3, 0}, false);
    GameObject* lost = stone({-9, 3, 0}, false);
    frames(2);
    s->transform().setPosition({3, 3, 0});  // over the edge, nothing right below
    body(s)->useGravity = true;
    body(lost)->useGravity = true;
    float fastest = 0;
    for (int i = 0; i < 120; ++i) {
        world.step(kDt);
        fastest = std::min(fastest, body(s)->velocity().y);
    }
    EXPECT_LT(fastest, -0.1f) << "seen falling";
    EXPECT_FLOAT_EQ(s->transform().position().y, -3.0f);
    EXPECT_FLOAT_EQ(body(s)->velocity().y, 0.0f);
    EXPECT_LT(lost->transform().position().y, -10.0f);
    EXPECT_LT(body(lost)->velocity().y, -10.0f);
    body(s)->useGravity = false;
    frames(5);
    EXPECT_FLOAT_EQ(s->transform().position().y, -3.0f);
}

TEST_F(Bodies, ABodyDoesNotRestOnItsOwnColliderOrOnABlockBesideIt) {
    box("beside", "Untagged", {3, 0, 0}, {3, 3, 3}, false);  // touches the stone's side only
    box("floor", "Untagged", {0, -6, 0}, {3, 3, 3}, false);
    GameObject* s = stone({0, 0, 0}, true);
    frames(90);
    EXPECT_FLOAT_EQ(s->transform().position().y, -3.0f);
}

TEST_F(Bodies, AFallingStoneEntersATriggerOnItsWay) {
    GameObject* garage = box("garage", "Untagged", {0, -3, 0}, {3, 3, 3}, true);
    box("floor", "Untagged", {0, -6, 0}, {3, 3, 3}, false);
    GameObject* s = stone({0, 3, 0}, true);
    frames(90);
    EXPECT_FLOAT_EQ(s->transform().position().y, -3.0f);
    EXPECT_EQ(log(garage), (Events{"enter:Stone"}));
}

}  // namespace
