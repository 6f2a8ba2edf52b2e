// A uniform grid over rectangles of the x-z plane: finds the rectangles near a box without
// looking at all of them. Internal to the navigation module.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace eng::navdetail {

struct Rect {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

class RectGrid {
public:
    void build(const std::vector<Rect>& rects, float cell);

    // Calls f(index) once for every rectangle within kPad of the box, and maybe a few more, in
    // the order of the cells (rows of z, then x) and of the rectangles in them. A rectangle over
    // several cells is called from the first of its cells in that order: the corner of its cells
    // and the query's, so no marks are needed.
    template <class F>
    void query(float minX, float minZ, float maxX, float maxZ, F&& f) const {
        if (rects_ == 0) return;
        const int x0 = cellX(minX - kPad), x1 = cellX(maxX + kPad), z0 = cellZ(minZ - kPad), z1 = cellZ(maxZ + kPad);
        // The cells of a row lie one after the other in items_: one run per row.
        for (int z = z0; z <= z1; ++z) {
            const size_t row = static_cast<size_t>(z) * static_cast<size_t>(nx_);
            const std::uint32_t end = start_[row + static_cast<size_t>(x1) + 1];
            for (std::uint32_t k = start_[row + static_cast<size_t>(x0)]; k < end; ++k) {
                // The first of the rectangle's cells in the query: its own first column, or the
                // query's first column that it already covered; the same for the row.
                const std::uint32_t at = where_[k];
                const bool firstX = (at & kFirstColumn) || (at & kColumn) == static_cast<std::uint32_t>(x0);
                const bool firstZ = (at & kFirstRow) || z == z0;
                if (firstX && firstZ) f(static_cast<int>(items_[k]));
            }
        }
    }

    // Whether pred(index) holds for any rectangle within kPad of the box, stopping at the first
    // that does; a rectangle may be asked more than once (no marks are kept), so pred must not
    // count.
    template <class P>
    bool any(float minX, float minZ, float maxX, float maxZ, P&& pred) const {
        if (rects_ == 0) return false;
        const int x0 = cellX(minX - kPad), x1 = cellX(maxX + kPad), z0 = cellZ(minZ - kPad), z1 = cellZ(maxZ + kPad);
        for (int z = z0; z <= z1; ++z) {
            const size_t row = static_cast<size_t>(z) * static_cast<size_t>(nx_);
            const std::uint32_t end = start_[row + static_cast<size_t>(x1) + 1];
            for (std::uint32_t k = start_[row + static_cast<size_t>(x0)]; k < end; ++k)
                if (pred(static_cast<int>(items_[k]))) return true;
        }
        return false;
    }

    // How far beyond a query's box the rectangles found may lie.
    static constexpr float kPad = 1e-3f;

private:
    // A rectangle ending exactly on a cell's edge (as the game's blocks all do) is kept out of
    // the cell beyond: the queries' padding still finds it from there.
    // `c` is the side's grid coordinate (in cells).
    static int lastCell(float c, int n) {
        const int i = cellOf(c, n);
        return i - static_cast<int>((i > 0) & (static_cast<float>(i) == c));
    }
    // Clamped before the conversion: far or infinite coordinates land in the border cells, and
    // not-a-number in the first. Within the grid truncating is flooring.
    static int cellOf(float v, int n) {
        const float last = static_cast<float>(n - 1);
        const float c = v > 0 ? v : 0.0f;
        return static_cast<int>(c < last ? c : last);
    }
    int cellX(float x) const { return cellOf((x - ox_) * inv_, nx_); }
    int cellZ(float z) const { return cellOf((z - oz_) * inv_, nz_); }

    float ox_ = 0, oz_ = 0, inv_ = 1, cell_ = 1;
    int nx_ = 1, nz_ = 1;
    size_t rects_ = 0;
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> items_;
    // Of each item: its cell's column, and whether the cell is in its rectangle's first column
    // or first row.
    std::vector<std::uint32_t> where_;
    static constexpr std::uint32_t kColumn = (1u << 30) - 1, kFirstColumn = 1u << 30, kFirstRow = 1u << 31;
    std::vector<std::uint32_t> fill_;  // scratch of build(), kept for its room
    struct Span {  // the cells of a rectangle
        int x0, z0, x1, z1;
    };
    std::vector<Span> spans_;  // scratch of build(), kept for its room
};

inline void RectGrid::build(const std::vector<Rect>& rects, float cell) {
    rects_ = rects.size();
    if (rects.empty()) return;
    float minX = rects[0].minX, minZ = rects[0].minZ, maxX = rects[0].maxX, maxZ = rects[0].maxZ;
    for (const Rect& r : rects) {
        minX = std::min(minX, r.minX);
        minZ = std::min(minZ, r.minZ);
        maxX = std::max(maxX, r.maxX);
        maxZ = std::max(maxZ, r.maxZ);
    }
    constexpr float kMaxCells = 256;  // per axis: keeps a spread-out level's grid small
    cell = std::max({cell, (maxX - minX) / kMaxCells, (maxZ - minZ) / kMaxCells, 1e-3f});
    ox_ = minX;
    oz_ = minZ;
    cell_ = cell;
    inv_ = 1.0f / cell;
    nx_ = std::max(1, static_cast<int>(std::floor((maxX - minX) * inv_)) + 1);
    nz_ = std::max(1, static_cast<int>(std::floor((maxZ - minZ) * inv_)) + 1);
    start_.assign(static_cast<size_t>(nx_) * static_cast<size_t>(nz_) + 1, 0);
    // Each rectangle's cells, found once for both passes; its four sides divided at once.
    using F4 = float __attribute__((vector_size(16)));
    const F4 origin{ox_, oz_, ox_, oz_}, size = F4{} + cell_;
    spans_.resize(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        const F4 c = (F4{r.minX, r.minZ, r.maxX, r.maxZ} - origin) / size;
        Span& s = spans_[i];
        s.x0 = cellOf(c[0], nx_);
        s.z0 = cellOf(c[1], nz_);
        s.x1 = std::max(s.x0, lastCell(c[2], nx_));
        s.z1 = std::max(s.z0, lastCell(c[3], nz_));
    }
    for (const Span& s : spans_)
        for (int z = s.z0; z <= s.z1; ++z) {
            const size_t row = static_cast<size_t>(z) * static_cast<size_t>(nx_);
            for (int x = s.x0; x <= s.x1; ++x) ++start_[row + static_cast<size_t>(x) + 1];
        }
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    items_.resize(start_.back());
    where_.resize(start_.back());
    fill_.assign(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < spans_.size(); ++i) {
        const Span& s = spans_[i];
        for (int z = s.z0; z <= s.z1; ++z) {
            const size_t row = static_cast<size_t>(z) * static_cast<size_t>(nx_);
            for (int x = s.x0; x <= s.x1; ++x) {
                const std::uint32_t k = fill_[row + static_cast<size_t>(x)]++;
                items_[k] = static_cast<std::uint32_t>(i);
                where_[k] = static_cast<std::uint32_t>(x) | (x == s.x0 ? kFirstColumn : 0) | (z == s.z0 ? kFirstRow : 0);
            }
        }
    }
}

}  // namespace eng::navdetail
