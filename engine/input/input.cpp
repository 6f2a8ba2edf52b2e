#include "engine/input/input.h"

namespace eng {

void Input::onInput(World&) {
    down_ = released_ = escape_ = false;
    scroll_ = 0;
    if (liftPending_) {
        touchCount_ = 0;
        liftPending_ = false;
    }
    // Apply events up to and including the first press or release, so that a press and its
    // release never fall into one frame.
    while (!queued_.empty()) {
        Event e = queued_.front();
        if ((e.kind == Event::Release && down_) || (e.kind == Event::Press && released_)) break;
        queued_.pop_front();
        // Escape and the wheel happen wherever the pointer already is.
        if (e.kind != Event::Escape && e.kind != Event::Scroll) position_ = e.pos;
        switch (e.kind) {
            case Event::Move:
                break;
            case Event::Press:
                down_ = held_ = true;
                if (e.touch) touchCount_ = 1;
                break;
            case Event::Release:
                released_ = true;
                held_ = false;
                // The lifting touch still counts this frame.
                if (e.touch) liftPending_ = true;
                break;
            case Event::Escape:
                escape_ = true;
                break;
            case Event::Scroll:
                scroll_ += e.notches;
                break;
        }
    }
}

}  // namespace eng
