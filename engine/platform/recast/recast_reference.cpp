/*
 * Turns boxes into a navigation mesh with Recast and answers walking queries on it with Detour.
 * build() makes triangles of the boxes, voxelises them, filters and shrinks the walkable cells,
 * traces these into polygons and loads them into a Detour mesh. Mesh, query object and filter live
 * in Impl; build() clears the first two before anything else, so paths stay empty until a build
 * has got through. The path queries share pathTo(), which snaps both ends to polygons through
 * nearest().
 */
#include "engine/platform/recast/recast_reference.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace eng::reference {

namespace {
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

using Heightfield = Owned<rcHeightfield, rcFreeHeightField>;
using Compact = Owned<rcCompactHeightfield, rcFreeCompactHeightfield>;
using Contours = Owned<rcContourSet, rcFreeContourSet>;
using PolyMesh = Owned<rcPolyMesh, rcFreePolyMesh>;
using Detail = Owned<rcPolyMeshDetail, rcFreePolyMeshDetail>;
using Mesh = Owned<dtNavMesh, dtFreeNavMesh>;
using Query = Owned<dtNavMeshQuery, dtFreeNavMeshQuery>;

constexpr float kInset = 1e-3f;  // side faces rasterise into the box's own columns

// Triangles of a box: the top walkable, the bottom and (slightly inset) sides solid only.
void addBox(const NavBox& b, std::vector<float>& v, std::vector<int>& t, std::vector<unsigned char>& area) {
    auto quad = [&](Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, unsigned char a) {
        const int base = static_cast<int>(v.size() / 3);
        for (Vec3 p : {p0, p1, p2, p3}) v.insert(v.end(), {p.x, p.y, p.z});
        t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        // One area per triangle, not per quad: build() takes the triangle count from this array's
        // size.
        area.insert(area.end(), {a, a});
    };
    const Vec3 lo = b.min, hi = b.max;
    // With cells of 0.25, a side at x = 1 would also touch the column that starts there; at 0.999
    // it stays in the one before.
    const float x0 = lo.x + kInset, x1 = hi.x - kInset, z0 = lo.z + kInset, z1 = hi.z - kInset;
    // Top wound so that its normal points up: +z, then +x.
    quad({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, RC_WALKABLE_AREA);
    quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, RC_NULL_AREA);
    quad({x0, lo.y, z0}, {x0, hi.y, z0}, {x0, hi.y, z1}, {x0, lo.y, z1}, RC_NULL_AREA);
    quad({x1, lo.y, z0}, {x1, lo.y, z1}, {x1, hi.y, z1}, {x1, hi.y, z0}, RC_NULL_AREA);
    quad({x0, lo.y, z0}, {x1, lo.y, z0}, {x1, hi.y, z0}, {x0, hi.y, z0}, RC_NULL_AREA);
    quad({x0, lo.y, z1}, {x0, hi.y, z1}, {x1, hi.y, z1}, {x1, lo.y, z1}, RC_NULL_AREA);
}
}  // namespace

struct VoxelNav::Impl {
    rcContext ctx{false};
    Mesh mesh;
    Query query;
    dtQueryFilter filter;
    int polys = 0;

    // Looks for polygons whose bounds overlap a box reaching 0.3 sideways and 0.6 up and down from
    // p. A search that finds none still succeeds with ref 0, so callers must test the returned ref
    // before using pt.
    dtPolyRef nearest(Vec3 p, float pt[3]) const {
        const float c[3] = {p.x, p.y, p.z};
        const float ext[3] = {0.3f, 0.6f, 0.3f};
        dtPolyRef ref = 0;
        if (!query || dtStatusFailed(query->findNearestPoly(c, ext, &filter, &ref, pt))) return 0;
        return ref;
    }
};

VoxelNav::VoxelNav() : impl_(std::make_unique<Impl>()) {}
VoxelNav::~VoxelNav() = default;
int VoxelNav::polyCount() const {
    return impl_->polys;
}

bool VoxelNav::build(std::span<const NavBox> boxes, const NavConfig& agent, VoxelSettings vs) {
    Impl& m = *impl_;
    m.mesh.reset();
    m.query.reset();
    m.polys = 0;
    if (boxes.empty()) return false;
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    for (const NavBox& b : boxes) addBox(b, verts, tris, areas);

    rcConfig cfg{};
    cfg.cs = vs.cellSize;
    cfg.ch = vs.cellHeight;
    cfg.walkableSlopeAngle = 45;
    // Cell counts are rounded against the agent: at the default cell sizes a height of 1.75
    // becomes 18, a step of 0.35 becomes 3 and a radius of 0.3 becomes 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(agent.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(agent.stepHeight / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(agent.agentRadius / cfg.cs));
    cfg.maxEdgeLen = 0;
    cfg.maxSimplificationError = 0.01f;
    cfg.minRegionArea = 0;
    cfg.mergeRegionArea = 0;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    Vec3 lo = boxes[0].min, hi = boxes[0].max;
    for (const NavBox& b : boxes) lo = min(lo, b.min), hi = max(hi, b.max);
    // Grid origin on a whole number of cells, with a margin so that no box touches the border.
    const float margin = 4 * cfg.cs;
    // For lo.x = 0.6 and cells of 0.25, -0.4 / 0.25 = -1.6 floors to -2, so the grid starts at
    // -0.5.
    cfg.bmin[0] = std::floor((lo.x - margin) / cfg.cs) * cfg.cs;
    cfg.bmin[1] = lo.y - 1;
    cfg.bmin[2] = std::floor((lo.z - margin) / cfg.cs) * cfg.cs;
    cfg.bmax[0] = hi.x + margin;
    cfg.bmax[1] = hi.y + agent.agentHeight + 1;
    cfg.bmax[2] = hi.z + margin;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    Heightfield hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&m.ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // walkableClimb serves as the merge threshold here: overlapping spans whose tops lie this
    // close keep the higher area value, so a side's null area does not cancel the walkable top in
    // its column.
    if (!rcRasterizeTriangles(&m.ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *hf, cfg.walkableClimb))
        return false;
    // Must come before the ledge filter, or it could make spans walkable again that the ledge
    // filter has just ruled out.
    rcFilterLowHangingWalkableObstacles(&m.ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&m.ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&m.ctx, cfg.walkableHeight, *hf);
    Compact chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&m.ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) return false;
    // Afterwards the walkable cells bound where the agent's centre may go, so paths can treat it
    // as a point.
    if (!rcErodeWalkableArea(&m.ctx, cfg.walkableRadius, *chf)) return false;
    if (!rcBuildDistanceField(&m.ctx, *chf)) return false;
    if (!rcBuildRegions(&m.ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    Contours cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&m.ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
    PolyMesh pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&m.ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
    Detail dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&m.ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return false;
    // Nothing walkable counts as a successful, empty build: no query exists, so nearest() returns
    // 0 and paths are empty.
    if (pmesh->npolys == 0) return true;
    // The filter passes only polygons that share a flag bit with its include mask; with flags of 0
    // none could be used.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.walkableHeight = agent.agentHeight;
    p.walkableRadius = agent.agentRadius;
    p.walkableClimb = agent.stepHeight;
    std::memcpy(p.bmin, pmesh->bmin, sizeof(p.bmin));
    std::memcpy(p.bmax, pmesh->bmax, sizeof(p.bmax));
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return false;
    m.mesh.reset(dtAllocNavMesh());
    if (!m.mesh || dtStatusFailed(m.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        // DT_TILE_FREE_DATA makes the mesh's tile the buffer's owner; without a mesh it must be
        // freed by hand.
        if (!m.mesh) dtFree(data);
        m.mesh.reset();
        return false;
    }
    m.query.reset(dtAllocNavMeshQuery());
    if (!m.query || dtStatusFailed(m.query->init(m.mesh.get(), 4096))) return false;
    m.filter.setIncludeFlags(0xffff);
    m.polys = pmesh->npolys;
    return true;
}

bool VoxelNav::straightWalk(Vec3 a, Vec3 b) const {
    bool complete = false;
    // Two corners are just the start and the end; a single bend gives three. The && reads complete
    // only after pathTo() has set it.
    return pathTo(a, b, complete).size() == 2 && complete;
}

bool VoxelNav::reaches(Vec3 a, Vec3 b) const {
    bool complete = false;
    return !pathTo(a, b, complete).empty() && complete;
}

// Drops the complete flag, so the corners may lead only part of the way towards b.
std::vector<Vec3> VoxelNav::path(Vec3 a, Vec3 b) const {
    bool complete = false;
    return pathTo(a, b, complete);
}

std::vector<Vec3> VoxelNav::pathTo(Vec3 a, Vec3 b, bool& complete) const {
    std::vector<Vec3> out;
    complete = false;
    float pa[3], pb[3];
    const dtPolyRef ra = impl_->nearest(a, pa), rb = impl_->nearest(b, pb);
    if (!ra || !rb) return out;
    dtPolyRef polys[512];
    int n = 0;
    const dtStatus st = impl_->query->findPath(ra, rb, pa, pb, &impl_->filter, polys, &n, 512);
    if (dtStatusFailed(st) || n == 0) return out;
    // A path over 512 polygons is cut off without failing, so the last polygon is compared with
    // the goal too.
    complete = !dtStatusDetail(st, DT_PARTIAL_RESULT) && polys[n - 1] == rb;
    float straight[3 * 64];
    int count = 0;
    // On a partial path the end is clamped to the last polygon reached.
    impl_->query->findStraightPath(pa, pb, polys, n, straight, nullptr, nullptr, &count, 64);
    for (int i = 0; i < count; ++i) out.push_back({straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]});
    return out;
}

}  // namespace eng::reference
