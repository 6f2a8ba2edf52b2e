/*
 * Works out how long a loop should sleep after each frame, and reduces a list of frame times to a
 * mean, percentiles and a worst case. The pacer carries one deadline from call to call. The
 * summaries keep no state.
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
    // In milliseconds, with period 10 and deadline 100: ending at 105 leaves the deadline, so the
    // next is 110; ending at 115 moves it to 115.
    if (now - deadline_ > period_) deadline_ = now;
    return 0;
}

namespace {
// The nearest-rank percentile `p` (0..1) of sorted values.
double nearestRank(const std::vector<double>& sorted, double p) {
    // Needs at least one value. Ten values at 0.95 give rank 10, the last.
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}
}  // namespace

FrameTimeSummary summarizeFrames(std::span<const double> seconds) {
    FrameTimeSummary s;
    if (seconds.empty()) return s;
    std::vector<double> ms;
    for (double t : seconds) ms.push_back(t * 1000.0);
    s.frames = static_cast<int>(ms.size());
    s.meanMs = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    s.medianMs = nearestRank(ms, 0.5);
    s.p95Ms = nearestRank(ms, 0.95);
    s.p99Ms = nearestRank(ms, 0.99);
    s.worstMs = ms.back();
    return s;
}

FrameTimeSummary summarizeFrameTimes(std::span<const double> seconds) {
    return seconds.size() < 2 ? FrameTimeSummary{} : summarizeFrames(seconds.subspan(1));
}

}  // namespace eng
