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
    int frames = 0;       // frames counted
    double meanMs = 0;    // mean frame time
    double medianMs = 0;  // 50th percentile (nearest rank, as the others)
    double p95Ms = 0;     // 95th percentile (nearest rank)
    double p99Ms = 0;     // 99th percentile (nearest rank)
    double worstMs = 0;   // the longest frame: what a player sees as a hitch
};

// Every frame given counts.
FrameTimeSummary summarizeFrames(std::span<const double> seconds);
// The first frame of a run (the start screen's, with the window's first drawing) is left out.
FrameTimeSummary summarizeFrameTimes(std::span<const double> seconds);

}  // namespace eng
