// 3D physics for a world of blocks: box and sphere colliders, ray casts, trigger volumes and
// falling bodies. Exact and deterministic: no broad tolerances, no randomness, no threads.
//
// Rules the game relies on:
//  - Queries (ray casts, trigger overlap, resting contacts) see collider poses as of the last
//    sync. Poses are synced once per frame at the start of the physics step, by syncTransforms(),
//    and for one collider when it is switched on. So rays cast during one bus run see blocks
//    where they stood when the run began, even after callbacks earlier in the run moved them.
//    A collider's own centre and size are read as they are now. An object placed by hand after
//    its collider was created is seen at its new place after the next step or syncTransforms().
//  - Switching an object off, or a collider off, takes effect at once: its collider is no longer
//    hit and takes part in no trigger pair. A layer change also takes effect at once, and so does
//    destroy(): an object waiting for the end of the frame is no longer hit.
//  - A ray does not hit a collider that contains its origin, and never reports trigger volumes
//    (triggers detect, they do not block the player's taps or the blocks' hiding rays).
//  - Trigger entry and exit fire between a trigger volume and any other collider (trigger or
//    not) on another object, once per change, delivered to the components of both objects with
//    the other collider. A collider that is switched off or destroyed while inside produces no
//    exit (a real engine behaves the same): otherwise a block hidden by a view change would
//    report the character leaving it. When it is switched on again while still inside, a new
//    entry fires.
//
// Step order inside the frame's physics phase: sync poses -> falling bodies (each body's
// colliders follow at once) -> trigger entry/exit. Path agents move after that (engine/nav).
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/physics/cell_grid.h"
#include "engine/scene/world.h"

namespace eng {

class Physics;
class Collider;

namespace physicsdetail {
void shapeChanged(Collider& c);
}

// A collider's own value that decides what it meets (trigger or not, centre, size, radius): reads
// and assigns like the plain value, and tells the physics when it changes, so queries and the
// trigger pairs see the new value at once.
template <class T>
class ShapeValue {
public:
    ShapeValue(Collider& owner, T value) : owner_(owner), value_(value) {}
    ShapeValue(const ShapeValue&) = delete;
    ShapeValue& operator=(const ShapeValue& o) { return *this = o.value_; }
    ShapeValue& operator=(const T& v) {
        value_ = v;
        physicsdetail::shapeChanged(owner_);
        return *this;
    }
    operator const T&() const { return value_; }
    const T& get() const { return value_; }
    friend bool operator==(const ShapeValue& a, const T& b) { return a.value_ == b; }

private:
    Collider& owner_;
    T value_;
};

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

// Base of every collider. Its enabled switch is the component's own (setEnabled).
class Collider : public Component {
public:
    ~Collider() override;

    ShapeValue<bool> isTrigger{*this, false};
    ShapeValue<Vec3> center{*this, {}};  // in the object's space: follows its position, rotation and scale

    // The tag of the collider's object: what trigger hooks read of the other collider.
    const std::string& tag() const { return gameObject().tag(); }
    bool compareTag(std::string_view t) const { return gameObject().compareTag(t); }
    // Takes part in queries: enabled, created, its object active and not yet destroyed.
    bool takesPart() const;
    // Re-reads this collider's transform (the sync does it for every collider).
    void syncPose();

    // The shape in world space: the transform as of the last sync, with the collider's own
    // centre and size as they are now. Boxes keep their rotation; spheres take the largest
    // axis of the scale.
    struct Pose {
        Vec3 center;
        Quat rotation;
        Vec3 halfExtents;  // boxes
        float radius = 0;  // spheres
        Bounds bounds;
    };
    const Pose& pose() const;
    // The shape at the transform as it is now, whatever the last sync saw.
    Pose livePose() const;
    Bounds bounds() const { return pose().bounds; }
    virtual bool isBox() const = 0;
    // Registration order: makes every query's ties and event order deterministic.
    std::uint64_t id() const { return id_; }

    // The part of a transform a collider follows.
    struct Placement {
        Vec3 position;
        Quat rotation;
        Vec3 scale{1, 1, 1};
        bool operator==(const Placement&) const = default;
    };

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    virtual Pose computePose(const Placement& at) const = 0;
    // Whether two poses of this collider meet and hide exactly the same things.
    bool sameShape(const Pose& a, const Pose& b) const;
    // The collider's own shape values (centre, then size or radius), to notice changes.
    virtual std::pair<Vec3, Vec3> shapeKey() const = 0;

private:
    friend class Physics;
    friend void physicsdetail::shapeChanged(Collider& c);
    Physics* physics_ = nullptr;
    Placement synced_{};
    std::uint64_t syncedAt_ = 0;  // the transforms' clock when synced_ was taken
    // The pose at the synced placement, kept until the placement or the shape values change.
    mutable Pose cached_{};
    mutable std::pair<Vec3, Vec3> cachedKey_{};
    mutable bool cacheValid_ = false;
    std::uint64_t id_ = 0;
    size_t gridIndex_ = 0;     // its place in the physics' list when the grid was made
    bool contactsStale_ = false;  // moved, reshaped or switched between trigger and solid since the pairs were found
};

class BoxCollider : public Collider {
public:
    ShapeValue<Vec3> size{*this, {1, 1, 1}};  // in the object's space
    bool isBox() const override { return true; }

protected:
    Pose computePose(const Placement& at) const override;
    std::pair<Vec3, Vec3> shapeKey() const override { return {center, size}; }
};

class SphereCollider : public Collider {
public:
    ShapeValue<float> radius{*this, 0.5f};  // in the object's space, scaled by the largest axis of the object's scale
    bool isBox() const override { return false; }

protected:
    Pose computePose(const Placement& at) const override;
    std::pair<Vec3, Vec3> shapeKey() const override { return {center, {radius, 0, 0}}; }
};

// A body that falls. With gravity on it accelerates downward at 9.81 units/s² and comes to rest
// on the first non-trigger collider below it (only vertical motion is resolved against the
// world; the code moves bodies sideways itself). With gravity off, or kinematic, it stays where
// the code puts it and reads a zero velocity.
class Rigidbody : public Component {
public:
    static constexpr float kGravity = 9.81f;

    bool useGravity = true;
    bool isKinematic = false;

    Vec3 velocity() const { return velocity_; }
    // Whether the last step found it standing on something.
    bool resting() const { return resting_; }

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    friend class Physics;
    Physics* physics_ = nullptr;
    Vec3 velocity_{};
    bool resting_ = false;
};

struct RaycastHit {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's object's transform
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

class Physics : public WorldSystem {
public:
    explicit Physics(World& world) : world_(world) {}

    // Nearest hit along the ray within maxDistance against colliders whose object's layer is in
    // layerMask. The direction need not be unit length; a zero direction hits nothing. The last
    // few answers are kept: the same ray asked again while no collider of its layers moved or
    // changed and nothing was switched anywhere (activityChangeCount) gets the kept answer, as
    // the pointer's ray of a still camera does every frame.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = kAllLayers) const;
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = kAllLayers) const {
        return raycast(ray.origin, ray.direction, maxDistance, layerMask);
    }
    // Colliders of the layers (not triggers, taking part) whose shape holds `point` strictly
    // inside (a point on a face is outside), in registration order. Unlike rays it looks at the
    // transforms as they are now, so that a piece set down a moment ago counts.
    std::vector<Collider*> collidersAt(Vec3 point, std::uint32_t layerMask = kAllLayers) const;
    // Every collider's pose read again from its transform.
    void syncTransforms();

    // Registered colliders (created ones, whatever their state), in registration order.
    const std::vector<Collider*>& colliders() const { return colliders_; }
    World& world() const { return world_; }

    void onPhysics(World&) override;

    // ---- used by the components ----
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& b);
    void remove(Rigidbody& b);
    // Forgets every trigger pair of this collider, without exit events.
    void dropPairs(const Collider& c);
    // A collider's synced pose, shape or trigger switch changed: its trigger pairs are found
    // again in the next step, and queries look at it apart from the grid until the grid is made
    // again, unless it still lies in the cells it was filed under.
    void poseChanged(Collider& c);

    // The answers of the queries found by looking at every collider: what the grid must give.
    std::optional<RaycastHit> raycastAllColliders(Vec3 origin, Vec3 direction, float maxDistance,
                                                  std::uint32_t layerMask = kAllLayers) const;
    // Pairs of colliders in contact with a trigger (lower registration first), sorted; by the
    // grid, or by looking at every pair.
    std::vector<std::pair<Collider*, Collider*>> triggerContacts(bool allPairs = false) const;
    // The pairs the last physics step found in contact (the ones trigger entry and exit follow),
    // less those dropped since.
    std::vector<std::pair<Collider*, Collider*>> steppedContacts() const;

private:
    struct Pair {
        Collider* a;  // lower id
        Collider* b;
        std::uint64_t ida, idb;
        bool operator<(const Pair& o) const { return ida != o.ida ? ida < o.ida : idb < o.idb; }
        bool operator==(const Pair& o) const { return ida == o.ida && idb == o.idb; }
    };
    void stepBodies(float dt);
    void stepBody(Rigidbody& b, float dt);
    void updateTriggers();
    std::vector<Pair> overlappingPairs(bool allPairs = false) const;
    // The pair (trigger t, other o) as the trigger rules decide it from the shapes alone, whether
    // or not the two take part now.
    static bool meets(const Collider& t, const Collider::Pose& tp, const Collider& o, const Collider::Pose& op);
    // Brings contacts_ up to date: again from the grid, or for the stale colliders alone.
    void refreshContacts();
    void findAllContacts();
    template <class F>
    void visitNear(const Bounds& b, F&& f) const;
    // The ray test of one collider: keeps `best` the nearest hit, ties to the earlier collider.
    static void rayTest(Collider& c, Vec3 origin, Vec3 dir, float maxDistance, std::uint32_t layerMask,
                        std::optional<RaycastHit>& best);
    const physicsdetail::CellGrid& grid() const;

    World& world_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Pair> pairs_;  // sorted
    // Every pair whose shapes meet by the trigger rules, whether or not both take part, sorted; the
    // frame's pairs are those of both taking part. Kept from frame to frame: only the pairs of
    // colliders in staleContacts_ are found again.
    std::vector<Pair> contacts_;
    std::vector<Collider*> staleContacts_;
    bool contactsValid_ = false;
    std::vector<Pair> now_;  // the frame's pairs, kept for its storage
    // Over colliders_ by index, made on demand. Colliders whose pose changed since are "loose":
    // every query visits them and skips their old cells; many loose ones make the grid again.
    mutable physicsdetail::CellGrid grid_;
    mutable std::vector<Bounds> gridBounds_;
    mutable std::vector<char> loose_;  // by index in colliders_
    mutable std::vector<Collider*> looseList_;
    mutable bool gridValid_ = false;
    template <class F>
    void visitLoose(F&& f) const;
    std::uint64_t nextId_ = 1;

    // What a ray's answer rests on besides the ray: the colliders there are, the shapes on its
    // layers, and whether each takes part.
    struct RayState {
        std::uint64_t colliders = 0, shapes = 0, activity = 0;
        bool operator==(const RayState&) const = default;
    };
    RayState rayState(std::uint32_t layerMask) const;
    // A collider came or went; the shape of one on `layer` changed.
    void collidersChanged() { ++colliderChanges_; }
    void shapeChangedOn(int layer);
    std::uint64_t colliderChanges_ = 0;
    std::array<std::uint64_t, 32> layerShapeChanges_{};
    struct KeptRay {
        Vec3 origin, direction;
        float maxDistance = 0;
        std::uint32_t layerMask = 0;
        RayState state;
        std::optional<RaycastHit> hit;
        bool valid = false;
    };
    mutable std::array<KeptRay, 2> keptRays_{};
    mutable size_t nextKeptRay_ = 0;
};

// Shape tests shared by the physics step and the tests.
namespace shapes {
// Distance along a unit ray to where it enters the pose, or nothing; `inside` tells whether the
// origin lies inside (the caller skips such colliders).
std::optional<float> rayEnter(const Collider::Pose& p, bool box, Vec3 origin, Vec3 dir, bool& inside, Vec3& normal);
// Quick test: whether a unit ray can meet the box within maxDistance (closed, so that touching
// and contained origins pass on to the exact test).
bool rayMeetsBounds(const Bounds& b, Vec3 origin, Vec3 dir, float maxDistance);
// Whether two shapes overlap with positive depth (touching faces do not count; a shape of zero
// size strictly inside another does).
bool overlap(const Collider::Pose& a, bool aBox, const Collider::Pose& b, bool bBox);
}  // namespace shapes

}  // namespace eng
