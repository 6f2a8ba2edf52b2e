/*
 * Gives a line's points in world space, passing local ones through the object's transform.
 */
#include "engine/render/line.h"

namespace eng {

std::vector<Vec3> LineRenderer::worldPoints() const {
    if (useWorldSpace) return points_;
    std::vector<Vec3> out;
    out.reserve(points_.size());
    for (Vec3 p : points_) out.push_back(transform().transformPoint(p));
    return out;
}

}  // namespace eng
