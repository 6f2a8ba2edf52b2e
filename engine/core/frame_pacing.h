// Frame pacing on measured time, and the frame-time summary a timed run prints. Both are plain
// arithmetic over seconds so that the platform loop stays thin and the rules can be checked
// without a window.
#pragma once

#include <span>

namespace eng {

// Holds a loop to at most one frame per `period` seconds, whatever the swap does: a driver may
// report a synchronised swap and not wait at all.
class FramePacer {
public:
    explicit FramePacer(double period) : period_(period) {}
    // Seconds to sleep once a frame has ended at `now` (0 when the frame already took its
    // share). Deadlines follow each other a period apart, so sleep overshoot does not add up;
    // a loop that fell behind by more than a period starts afresh rather than rushing to catch up.
    double waitAfter(double now);
    double period() const { return period_; }

private:
    double period_;
    double deadline_ = -1;
};

struct FrameTimeSummary {
    int frames = 0;     // frames counted (all but the first)
    double meanMs = 0;  // mean frame time
    double p95Ms = 0;   // 95th percentile (nearest rank)
};

// The first frame compiles shaders and uploads everything, so it is left out.
FrameTimeSummary summarizeFrameTimes(std::span<const double> seconds);

}  // namespace eng
