// How many drawing-buffer pixels a page gives each CSS pixel, chosen by how the frames run: a
// phone whose GPU cannot fill its full pixel density at 60 frames a second draws fewer pixels
// (the browser stretches the picture to the canvas) rather than dropping frames. Plain
// arithmetic over frame intervals, so that the rule is checked without a browser.
#pragma once

namespace eng {

struct RenderScaleSettings {
    float floor = 1.5f;             // never fewer pixels per CSS pixel than this (or the device's own, if fewer)
    float step = 0.25f;             // pixels per CSS pixel taken away or given back at a time
    double longFrame = 1.0 / 48;    // seconds: an interval this long missed the 60 Hz frame
    double window = 1.0;            // seconds of frames judged together
    double roomBeforeUp = 3.0;      // seconds without a long frame before a step back up
    double longestRoomWait = 48.0;  // the wait before a step up doubles after each step up that failed
    double pause = 0.5;             // an interval this long is the page hidden or stopped, not a slow frame
};

class RenderScale {
public:
    explicit RenderScale(float deviceRatio, RenderScaleSettings settings = {});
    // One frame: `seconds` since the previous one. True when the scale changed.
    bool frame(double seconds);
    // Off: the device's own ratio, whatever the frames (the step-down switched off).
    void setAdaptive(bool on);
    float scale() const { return scale_; }
    float floor() const { return floor_; }
    float deviceRatio() const { return device_; }

private:
    void judgeWindow();
    RenderScaleSettings s_;
    float device_, floor_, scale_;
    bool adaptive_ = true;
    double elapsed_ = 0;  // of the window, seconds
    int frames_ = 0, long_ = 0;
    double room_ = 0;         // seconds without a long frame since the last step
    double roomWait_;         // seconds of room wanted before the next step up
    bool steppedUp_ = false;  // the last step was up, and no window has judged it yet with room
};

}  // namespace eng
