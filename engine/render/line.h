// A line renderer: a polyline through a list of points, drawn with the renderer's material.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/material.h"

namespace eng {

class LineRenderer : public Renderer {
public:
    // Points are in world space unless useWorldSpace is off (then in the object's local space).
    bool useWorldSpace = true;
    float width = 0.1f;
    Color color = Color::white();

    size_t pointCount() const { return points_.size(); }
    // New points start at the origin; dropped points are forgotten.
    void setPointCount(size_t n) { points_.resize(n); }
    // Out-of-range indices are ignored (set) or read as the origin (get).
    void setPoint(size_t i, Vec3 p) {
        if (i < points_.size()) points_[i] = p;
    }
    Vec3 point(size_t i) const { return i < points_.size() ? points_[i] : Vec3{}; }
    const std::vector<Vec3>& points() const { return points_; }

    bool loop = false;  // joins the last point back to the first
    // The points in world space, as drawn.
    std::vector<Vec3> worldPoints() const;

private:
    std::vector<Vec3> points_;
};

}  // namespace eng
