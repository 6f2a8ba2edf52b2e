/*
 * Works out how long a loop should sleep after each frame, and condenses a run's frame times into
 * a mean and a 95th percentile.
 */
#include "engine/core/frame_pacing.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace eng {

double FramePacer::waitAfter(double now) {
    if (period_ <= 0) return 0;
    if (deadline_ < 0) {
        deadline_ = now;  // the first frame starts the clock
        return 0;
    }
    deadline_ += period_;
    if (now < deadline_) return deadline_ - now;
    // A smaller delay keeps the old schedule, so the next wait is shorter and the average rate
    // holds.
    if (now - deadline_ > period_) deadline_ = now;
    return 0;
}

FrameTimeSummary summarizeFrameTimes(std::span<const double> seconds) {
    FrameTimeSummary s;
    if (seconds.size() < 2) return s;
    std::vector<double> ms;
    for (double t : seconds.subspan(1)) ms.push_back(t * 1000.0);
    s.frames = static_cast<int>(ms.size());
    s.meanMs = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    // Ranks count from 1: ten times give ceil(9.5) = 10, read from index 9.
    const auto rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(ms.size())));
    s.p95Ms = ms[std::clamp<size_t>(rank, 1, ms.size()) - 1];
    return s;
}

}  // namespace eng
