// Building the uniform grid of the physics queries.
#include "engine/physics/cell_grid.h"

#include <algorithm>
#include <cmath>

namespace eng::physicsdetail {

namespace {
constexpr int kMaxCellsPerAxis = 32;  // a spread-out world gets larger cells, not more of them
constexpr long kMaxCellsPerBox = 64;  // a box over more cells than this is visited by every query

// Rejects infinities, NaN and boxes whose min exceeds their max; a box of no size passes.
bool finite(const Bounds& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y) && std::isfinite(b.max.z) && b.min.x <= b.max.x && b.min.y <= b.max.y &&
           b.min.z <= b.max.z;
}
}  // namespace

CellGrid::Cell3 CellGrid::cellOf(Vec3 p) const {
    auto one = [&](float v, float lo, int n) {
        // Clamped while still a float, since casting one out of int's range is undefined. Points
        // outside land in the edge cells: with lo 0, inv_ 1/3 and n 4, 7 gives cell 2 and 100
        // gives cell 3.
        const float c = std::clamp(std::floor((v - lo) * inv_), 0.0f, static_cast<float>(n - 1));
        // Only NaN differs from itself; it goes to cell 0.
        return c == c ? static_cast<int>(c) : 0;
    };
    return {one(p.x, lo_.x, nx_), one(p.y, lo_.y, ny_), one(p.z, lo_.z, nz_)};
}

// Files the boxes in two passes: count the entries per cell, turn the counts into offsets, then
// write the indices into one flat array.
void CellGrid::build(const std::vector<Bounds>& boxes, float cell) {
    // Zero cells tells query() and ray() to stop after the always_ list.
    nx_ = ny_ = nz_ = 0;
    always_.clear();
    filed_.assign(boxes.size(), Filed{{0, 0, 0}, {0, 0, 0}, true});
    seen_.assign(boxes.size(), 0);
    stamp_ = 0;
    bool any = false;
    for (const Bounds& b : boxes) {
        if (!finite(b)) continue;
        lo_ = any ? min(lo_, b.min) : b.min;
        hi_ = any ? max(hi_, b.max) : b.max;
        any = true;
    }
    if (!any) {
        for (size_t i = 0; i < boxes.size(); ++i) always_.push_back(static_cast<std::uint32_t>(i));
        return;
    }
    // The padding also keeps the extent above zero when all boxes are flat on an axis.
    lo_ = lo_ - Vec3{kPad, kPad, kPad};
    hi_ = hi_ + Vec3{kPad, kPad, kPad};
    const Vec3 extent = hi_ - lo_;
    // An extent of 150 with cell 3 would need 50 cells; 150 / 32 widens them to about 4.69.
    cell_ = std::max({cell, extent.x / kMaxCellsPerAxis, extent.y / kMaxCellsPerAxis, extent.z / kMaxCellsPerAxis});
    inv_ = 1.0f / cell_;
    nx_ = std::max(1, static_cast<int>(std::ceil(extent.x * inv_)));
    ny_ = std::max(1, static_cast<int>(std::ceil(extent.y * inv_)));
    nz_ = std::max(1, static_cast<int>(std::ceil(extent.z * inv_)));
    start_.assign(static_cast<size_t>(nx_) * static_cast<size_t>(ny_) * static_cast<size_t>(nz_) + 1, 0);
    const Vec3 pad{kPad, kPad, kPad};
    auto each = [&](const Bounds& b, auto&& fn) {
        // With lo_ at 0 and cells of 3, a box from 3 to 6 reaches cells 0 to 2, so a query that
        // just touches its face still finds it.
        const Cell3 a = cellOf(b.min - pad), z = cellOf(b.max + pad);
        for (int k = a.z; k <= z.z; ++k)
            for (int j = a.y; j <= z.y; ++j)
                for (int i = a.x; i <= z.x; ++i) fn(indexOf(i, j, k));
    };
    auto spread = [&](const Bounds& b) {
        const Cell3 a = cellOf(b.min - pad), z = cellOf(b.max + pad);
        // A spread of 4 x 4 x 4 cells is 64 and still filed; 5 x 4 x 4 is 80 and goes to always_.
        return static_cast<long>(z.x - a.x + 1) * (z.y - a.y + 1) * (z.z - a.z + 1);
    };
    std::vector<char> gridded(boxes.size(), 0);
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (finite(boxes[i]) && spread(boxes[i]) <= kMaxCellsPerBox) {
            gridded[i] = 1;
            filed_[i] = {cellOf(boxes[i].min - pad), cellOf(boxes[i].max + pad), false};
            each(boxes[i], [&](size_t c) { ++start_[c + 1]; });
        } else {
            always_.push_back(static_cast<std::uint32_t>(i));
        }
    }
    // Counts 2, 0, 3 become offsets 0, 2, 2, 5: cell c owns items_ from start_[c] up to start_[c +
    // 1].
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    items_.assign(start_.back(), 0);
    // Write cursors, one per cell, so start_ itself stays intact.
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < boxes.size(); ++i)
        if (gridded[i]) each(boxes[i], [&](size_t c) { items_[fill[c]++] = static_cast<std::uint32_t>(i); });
}

bool CellGrid::covers(size_t i, const Bounds& b) const {
    if (i >= filed_.size()) return false;
    const Filed& f = filed_[i];
    if (f.always) return true;
    // Outside the grid's extent a query may stop before it looks at any cell.
    if (!finite(b) || b.min.x < lo_.x || b.min.y < lo_.y || b.min.z < lo_.z || b.max.x > hi_.x || b.max.y > hi_.y ||
        b.max.z > hi_.z)
        return false;
    const Vec3 pad{kPad, kPad, kPad};
    const Cell3 a = cellOf(b.min - pad), z = cellOf(b.max + pad);
    // Being within the filed range is enough: a box that now needs fewer cells is still met in
    // each of them.
    return a.x >= f.lo.x && a.y >= f.lo.y && a.z >= f.lo.z && z.x <= f.hi.x && z.y <= f.hi.y && z.z <= f.hi.z;
}

}  // namespace eng::physicsdetail
