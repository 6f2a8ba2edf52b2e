// Debug lines: drawn for the frame in which they are recorded, then gone. The render backend
// draws lines() over the scene; tests read them. Headless runs keep only the current frame's.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vec.h"

namespace eng::debug {

struct Line {
    Vec3 from;
    Vec3 to;
    Color color;
};

// Records a line for the current frame (the frame of World::current(), or frame 0 without one).
void drawLine(Vec3 from, Vec3 to, Color color = Color::white());
// The lines recorded in the current frame, in recording order.
const std::vector<Line>& lines();
void clearLines();

}  // namespace eng::debug
