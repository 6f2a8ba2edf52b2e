// A uniform grid of cubic cells over the colliders' bounds: trigger pairs and rays look only at
// the colliders near them instead of at all of them. Internal to the physics module.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/vec.h"

namespace eng::physicsdetail {

class CellGrid {
public:
    // Boxes are indexed by their place in the list. Boxes too large or not finite go to a list
    // that every query visits.
    void build(const std::vector<Bounds>& boxes, float cell);

    // Calls f(index) once for every box whose cells meet `b` (every box when `b` is not a number).
    template <class F>
    void query(const Bounds& b, F&& f) const;

    // Whether box i, were it now `b`, would still lie in the cells it was filed under (or is in
    // the list every query visits): then every query still meets it where it now is.
    bool covers(size_t i, const Bounds& b) const;

    // Calls f(index) once for every box whose cells the ray passes, nearest cells first, up to
    // maxDistance; stops once the next cell starts beyond limit() (the caller's best hit so far).
    // `dir` is of unit length.
    template <class F, class L>
    void ray(Vec3 origin, Vec3 dir, float maxDistance, F&& f, L&& limit) const;

private:
    struct Cell3 {
        int x, y, z;
    };
    static constexpr float kPad = 1e-3f;  // boxes reach this far into neighbouring cells
    Cell3 cellOf(Vec3 p) const;
    size_t indexOf(int x, int y, int z) const {
        return (static_cast<size_t>(z) * static_cast<size_t>(ny_) + static_cast<size_t>(y)) * static_cast<size_t>(nx_) +
               static_cast<size_t>(x);
    }
    template <class F>
    void visitCell(size_t c, F& f) const {
        for (std::uint32_t k = start_[c]; k < start_[c + 1]; ++k) visit(items_[k], f);
    }
    template <class F>
    void visit(std::uint32_t i, F& f) const {
        if (seen_[i] == stamp_) return;
        seen_[i] = stamp_;
        f(static_cast<size_t>(i));
    }
    template <class F>
    void begin(F& f) const {
        if (++stamp_ == 0) {  // the stamps went round: start them again
            std::fill(seen_.begin(), seen_.end(), 0);
            stamp_ = 1;
        }
        for (std::uint32_t i : always_) visit(i, f);
    }

    Vec3 lo_{}, hi_{};
    float cell_ = 1, inv_ = 1;
    int nx_ = 0, ny_ = 0, nz_ = 0;
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> items_;
    std::vector<std::uint32_t> always_;
    struct Filed {
        Cell3 lo, hi;
        bool always;
    };
    std::vector<Filed> filed_;  // by box
    mutable std::vector<std::uint32_t> seen_;
    mutable std::uint32_t stamp_ = 0;
};

template <class F>
void CellGrid::query(const Bounds& b, F&& f) const {
    begin(f);
    if (nx_ == 0) return;
    if (b.min.x != b.min.x || b.min.y != b.min.y || b.min.z != b.min.z || b.max.x != b.max.x || b.max.y != b.max.y ||
        b.max.z != b.max.z) {
        // Not a number meets every shape in the overlap tests: so must it here.
        for (size_t i = 0; i < seen_.size(); ++i) visit(static_cast<std::uint32_t>(i), f);
        return;
    }
    if (b.max.x < lo_.x || b.max.y < lo_.y || b.max.z < lo_.z || b.min.x > hi_.x || b.min.y > hi_.y || b.min.z > hi_.z)
        return;
    const Cell3 a = cellOf(b.min), z = cellOf(b.max);
    for (int k = a.z; k <= z.z; ++k)
        for (int j = a.y; j <= z.y; ++j)
            for (int i = a.x; i <= z.x; ++i) visitCell(indexOf(i, j, k), f);
}

template <class F, class L>
void CellGrid::ray(Vec3 o, Vec3 d, float maxDistance, F&& f, L&& limit) const {
    begin(f);
    if (nx_ == 0) return;
    // The part of the ray inside the grid.
    float t0 = 0, t1 = maxDistance;
    for (int a = 0; a < 3; ++a) {
        if (d[a] == 0) {
            if (o[a] < lo_[a] || o[a] > hi_[a]) return;
            continue;
        }
        float ta = (lo_[a] - o[a]) / d[a], tb = (hi_[a] - o[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (!(t0 <= t1)) return;
    }
    const Cell3 c0 = cellOf(o + d * t0);
    int at[3] = {c0.x, c0.y, c0.z};
    const int n[3] = {nx_, ny_, nz_};
    int step[3];
    float next[3], delta[3];
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        step[a] = d[a] > 0 ? 1 : (d[a] < 0 ? -1 : 0);
        if (step[a] == 0) {
            next[a] = delta[a] = inf;
            continue;
        }
        const float edge = lo_[a] + static_cast<float>(at[a] + (step[a] > 0 ? 1 : 0)) * cell_;
        next[a] = (edge - o[a]) / d[a];
        delta[a] = cell_ / std::fabs(d[a]);
    }
    float enter = t0;
    while (enter <= limit() + kPad) {
        visitCell(indexOf(at[0], at[1], at[2]), f);
        const int a = next[0] <= next[1] ? (next[0] <= next[2] ? 0 : 2) : (next[1] <= next[2] ? 1 : 2);
        if (next[a] > t1 + kPad) return;
        enter = next[a];
        at[a] += step[a];
        if (at[a] < 0 || at[a] >= n[a]) return;
        next[a] += delta[a];
    }
}

}  // namespace eng::physicsdetail
