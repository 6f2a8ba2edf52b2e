// A renderer that draws nothing: it builds each frame's draw list as a GPU backend would and
// records the draw calls that backend issues from it (one per scene batch, one for the sky, one
// for ribbons and one for debug lines, one per UI item), for tests and headless runs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"

namespace eng {

class World;

struct RecordedDraw {
    enum class Kind { Opaque, Silhouette, Sky, Ribbons, DebugLines, Transparent, Ui };
    Kind kind = Kind::Opaque;
    std::string name;      // the first renderer's object, or the UI element's
    size_t instances = 1;  // instances of a scene batch; vertices of lines
};
const char* kindName(RecordedDraw::Kind kind);

class NullRenderer {
public:
    void render(World& world, int pixelWidth, int pixelHeight);
    // The last frame's draw calls, in order, and its list.
    const std::vector<RecordedDraw>& draws() const { return draws_; }
    const FrameDrawList& frame() const { return frame_; }
    int drawCalls() const { return static_cast<int>(draws_.size()); }

private:
    FrameDrawList frame_;
    std::vector<RecordedDraw> draws_;
};

}  // namespace eng
