#include "engine/core/render_scale.h"

#include <algorithm>

namespace eng {

RenderScale::RenderScale(float deviceRatio, RenderScaleSettings settings)
    : s_(settings),
      device_(std::max(deviceRatio, 0.1f)),
      floor_(std::min(settings.floor, device_)),
      scale_(device_),
      roomWait_(settings.roomBeforeUp) {}

void RenderScale::setAdaptive(bool on) {
    adaptive_ = on;
    if (!on) scale_ = device_;
    elapsed_ = room_ = 0;
    frames_ = long_ = 0;
}

bool RenderScale::frame(double seconds) {
    if (!adaptive_) return false;
    if (seconds >= s_.pause) {  // the page was away: what came before tells nothing now
        elapsed_ = 0;
        frames_ = long_ = 0;
        return false;
    }
    elapsed_ += seconds;
    ++frames_;
    if (seconds >= s_.longFrame) ++long_;
    if (elapsed_ + 1e-9 < s_.window) return false;  // sums of frame intervals fall a hair short
    const float before = scale_;
    judgeWindow();
    elapsed_ = 0;
    frames_ = long_ = 0;
    return scale_ != before;
}

// A second with more than a quarter of its frames long steps down; seconds with none at all
// add up to a step back up. A step up that the next second finds too much is taken back, and
// the wait before trying again doubles, so that a scale just out of reach is not tried every
// few seconds.
void RenderScale::judgeWindow() {
    if (long_ * 4 > frames_) {
        if (steppedUp_) roomWait_ = std::min(roomWait_ * 2, s_.longestRoomWait);
        steppedUp_ = false;
        room_ = 0;
        scale_ = std::max(floor_, scale_ - s_.step);
        return;
    }
    steppedUp_ = false;
    if (long_ > 0) {
        room_ = 0;
        return;
    }
    room_ += elapsed_;
    if (room_ < roomWait_ || scale_ >= device_) return;
    scale_ = std::min(device_, scale_ + s_.step);
    steppedUp_ = true;
    room_ = 0;
}

}  // namespace eng
