// Path finding over a world of axis-aligned boxes.
//
// The walkable polygons are the top faces of the collected boxes, less whatever another collected
// box covers within the agent's height above them; every polygon is an axis-aligned rectangle at
// one height. Two polygons are neighbours when their edges touch or overlap over more than the
// agent's width (twice its radius) and their heights differ by no more than the step height;
// polygons that meet only at a corner are not. Paths run through the shared edges and are
// funnelled (string-pulled), so a walk across a row of tops is one straight segment.
//
// Agents move in the frame's physics phase, after the physics step (poses synced, bodies fallen,
// triggers sent) and before the first-frame and every-frame hooks, so the game's hooks read
// where the agent stands in this frame.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/nav/grid.h"
#include "engine/physics/physics.h"

namespace eng {

struct NavBox {
    Vec3 min;
    Vec3 max;
};

// Defaults suit the game's world of 3-unit cubes: a character under 2 units tall and 1 unit wide;
// a 1-unit step (a nudged block) is climbable, a 3-unit step (a whole block) is not.
struct NavConfig {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float stepHeight = 1.2f;
};

// One walkable rectangle at height y; its links are the neighbours it shares an edge with.
struct NavPoly {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    float y = 0;
    int firstLink = 0;
    int linkCount = 0;
    int component = 0;  // polygons with the same number reach each other
    // The part an agent's centre may stand on: kept its radius away from sides with no
    // neighbour, as a body of that radius would be. Faces that only meet at a corner therefore
    // share no point of it.
    float innerMinX = 0, innerMinZ = 0, innerMaxX = 0, innerMaxZ = 0;
    bool containsXZ(float x, float z, float eps = 1e-4f) const {
        return x >= minX - eps && x <= maxX + eps && z >= minZ - eps && z <= maxZ + eps;
    }
};

// The edge between two neighbours, in the x-z plane: `a`-`b` is the whole shared part, `pa`-`pb`
// the part an agent's centre may cross (kept its radius away from walls).
struct NavLink {
    int to = -1;
    Vec2 a, b;
    Vec2 pa, pb;
};

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavPath {
    std::vector<Vec3> corners;  // first: the start; last: the end reached
    std::vector<int> polys;     // the corridor, start polygon first
    NavPathStatus status = NavPathStatus::Invalid;
};

struct NavPoint {
    int poly = -1;
    Vec3 point;
};

class NavMesh {
public:
    // `obstacles` cover the tops below them like boxes do but give no walkable top of their own
    // (a tree on a tile is a wall, not a floor).
    void build(std::span<const NavBox> boxes, const NavConfig& config, std::span<const NavBox> obstacles = {});
    void clear();

    const std::vector<NavPoly>& polys() const { return polys_; }
    std::span<const NavLink> links(int poly) const;
    const NavConfig& config() const { return config_; }
    bool empty() const { return polys_.empty(); }
    // Whether a and b are neighbours.
    bool linked(int a, int b) const;

    // Nearest point of the surface to p within the box p ± halfExtents (any distance when
    // halfExtents is infinite); ties go to the lower polygon index.
    std::optional<NavPoint> nearest(Vec3 p, Vec3 halfExtents) const;
    // The same over the polygons' inner parts (see NavPoly): where a body may stand.
    std::optional<NavPoint> nearestInner(Vec3 p, Vec3 halfExtents) const;
    // The polygon under (x, z) nearest to height y, or -1.
    int polyAt(Vec3 p, float maxDy) const;
    // A funnelled path from `from` (on poly fromPoly) toward `to`. When `to` lies in another
    // component, the path ends at the point of the start's component nearest to `to` (Partial).
    NavPath findPath(NavPoint from, NavPoint to) const;
    // Height of the surface under p on polygon `poly`.
    float heightOn(int poly) const { return polys_[static_cast<size_t>(poly)].y; }

private:
    struct Contact;
    void makePolys(std::span<const NavBox> boxes, std::span<const NavBox> obstacles);
    void makeLinks();
    void computeInnerBounds();
    std::optional<NavPoint> nearestIn(Vec3 p, Vec3 halfExtents, bool inner) const;
    using F4 = float __attribute__((vector_size(16)));  // four lanes, for the floor probes
    struct Probes {  // four points in the x-z plane and the height floor is asked for at each
        F4 x, z, height;
    };
    struct Near;
    Probes portalProbes(const NavLink& l, int side) const;
    void shrinkPortal(NavLink& l, unsigned floor) const;
    void computeComponents();
    std::vector<int> corridor(int from, int to, Vec3 fromP, Vec3 toP) const;
    std::vector<Vec3> funnel(const std::vector<int>& corridor, Vec3 from, Vec3 to) const;
    const NavLink* linkBetween(int a, int b) const;

    NavConfig config_;
    std::vector<NavPoly> polys_;
    std::vector<NavLink> links_;
    navdetail::RectGrid grid_;
    navdetail::Rect extent_;  // of all polygons
    // Working room of the path search, kept between searches (see corridor()).
    struct Search {
        std::vector<float> g;
        std::vector<int> parent;
        std::vector<Vec2> at;
        std::vector<std::uint32_t> seen, closed;
        std::uint32_t round = 0;
        std::vector<std::pair<float, int>> heap;
    };
    mutable Search search_;
    // Working room of build(), kept between rebuilds so that a rebuild allocates nothing new.
    struct Scratch {
        std::vector<NavBox> boxes;
        std::vector<navdetail::Rect> rects, pieces, cut;
        navdetail::RectGrid cover;
        struct Pending {  // a link found from `from` (the lower index), the same crossing both ways
            int from;
            NavLink link;
        };
        std::vector<Pending> found;  // the first foundCount hold the links
        size_t foundCount = 0;
        std::vector<int> near;
        std::vector<int> parent;
    } scratch_;
};

// The level's navigation surface. Build() collects, at their live transforms, the enabled,
// non-trigger box colliders of active objects whose layer is in layerMask, and rebuilds the
// walkable polygons at once. A surface that was never built builds itself before its first use
// (at the first physics step or the first agent query), as a baked surface would be there.
class NavSurface : public Component {
public:
    std::uint32_t layerMask = kAllLayers;
    // Boxes of these layers (and not in layerMask) block the tops below them without being
    // walkable themselves.
    std::uint32_t obstacleMask = 0;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float stepHeight = 1.2f;

    void Build();
    bool built() const { return built_; }
    const NavMesh& mesh() const { return mesh_; }
    // Builds if never built.
    const NavMesh& ensureBuilt();
    // The boxes the last Build() collected.
    const std::vector<NavBox>& boxes() const { return boxes_; }
    const std::vector<NavBox>& obstacles() const { return obstacles_; }
    std::uint64_t buildCount() const { return buildCount_; }

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void collect();
    NavMesh mesh_;
    std::vector<NavBox> boxes_;
    std::vector<NavBox> obstacles_;
    bool built_ = false;
    std::uint64_t buildCount_ = 0;
};

class NavAgent;

// Keeps the surfaces and agents of a world and moves the agents in each physics phase.
class Navigation : public WorldSystem {
public:
    // Agents move after the physics step: it runs first in the physics phase.
    using RunsAfter = eng::RunsAfter<Physics>;

    explicit Navigation(World& world);

    void onPhysics(World&) override;
    // The first active, built-or-buildable surface (one per level scene).
    NavSurface* surface() const;
    World& world() const { return world_; }

    // ---- used by the components ----
    void add(NavSurface& s);
    void remove(NavSurface& s);
    void add(NavAgent& a);
    void remove(NavAgent& a);
    void surfaceRebuilt(NavSurface& s);

private:
    World& world_;
    std::vector<NavSurface*> surfaces_;
    std::vector<NavAgent*> agents_;
    // The lists as a step began (a build or a walk may add or remove some), kept for their storage.
    std::vector<NavSurface*> stepSurfaces_;
    std::vector<NavAgent*> stepAgents_;
};

// An agent walking its object over the navigation surface. The object's position is the agent's
// feet. Requests to an agent that is switched off, or not on the surface, are refused with an
// error in the log, as a real engine refuses them.
class NavAgent : public Component {
public:
    float speed = 3.5f;          // units per second
    bool updateRotation = true;  // face the way it walks
    bool isStopped = false;      // keeps the path but does not move
    // How far from the surface (horizontally, vertically) the agent may be and still be placed
    // on it by warp, switching on and rebuilds.
    Vec3 placementExtents{1.0f, 2.0f, 1.0f};

    // Computes the path at once; false (with a log line) when refused.
    bool setDestination(Vec3 target);
    Vec3 destination() const { return destination_; }
    // Paths are computed synchronously: never pending after a request.
    bool pathPending() const { return false; }
    bool hasPath() const { return hasPath_; }
    NavPathStatus pathStatus() const { return path_.status; }
    bool isOnNavMesh() const;
    // Length of the rest of the path, from the agent's position through the remaining corners.
    float remainingDistance() const;
    // The current path: the agent's own position, then the corners still ahead.
    std::vector<Vec3> corners() const;
    // Toward the next corner at `speed`; zero when arrived, stopped or without a path.
    Vec3 desiredVelocity() const;
    // Moves the agent to the nearest point within placementExtents of `pos` where a body of its
    // radius may stand (a radius away from open edges) and drops its path; false, without
    // moving, when `pos` is off the surface.
    bool warp(Vec3 pos);
    void resetPath();

    // One frame of walking; the navigation system calls it.
    void advance(float dt);
    // The surface changed: find its place on the new polygons and re-plan the walk.
    void surfaceChanged();

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void place() const;
    void ensurePlaced() const {
        if (!placed_) place();
    }
    bool usable() const;
    void refuse(const char* what) const;
    const NavMesh* mesh() const;
    void replan();
    void followCorridor(const NavMesh& m, Vec3 pos);

    Navigation* nav_ = nullptr;
    NavPath path_;
    size_t nextCorner_ = 1;  // index in path_.corners of the corner walked toward
    size_t polyIndex_ = 0;   // index in path_.polys of the polygon under the agent
    Vec3 destination_{};
    bool hasPath_ = false;
    // Where the agent stands on the surface; found lazily (an agent switched on while its scene
    // is still being built is placed once the surface can be built).
    mutable int poly_ = -1;
    mutable bool placed_ = false;
};

}  // namespace eng
