#include "engine/render/debug_draw.h"

#include "engine/scene/world.h"

namespace eng::debug {

namespace {
struct Recorded {
    std::vector<Line> lines;
    std::uint64_t frame = 0;
};
Recorded& recorded() {
    static Recorded r;
    return r;
}
std::uint64_t currentFrame() {
    World* w = World::current();
    return w ? w->time().frameCount : 0;
}
// Lines of an earlier frame are dropped before they are read or added to.
Recorded& forThisFrame() {
    Recorded& r = recorded();
    if (std::uint64_t f = currentFrame(); f != r.frame) {
        r.lines.clear();
        r.frame = f;
    }
    return r;
}
}  // namespace

void drawLine(Vec3 from, Vec3 to, Color color) {
    forThisFrame().lines.push_back({from, to, color});
}

const std::vector<Line>& lines() {
    return forThisFrame().lines;
}

void clearLines() {
    recorded().lines.clear();
}

}  // namespace eng::debug
