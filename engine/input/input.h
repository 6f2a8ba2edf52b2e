// Pointer input as the game reads it: position, touch count, button 0 pressed / held / released
// this frame, the mouse wheel turned this frame. A platform backend (or a test) feeds it before the frame's input
// phase; touches are mapped onto the pointer. In the frame a touch lifts, button 0 reads as released and the touch
// count still includes the lifting touch.
#pragma once

#include <deque>

#include "engine/math/vec.h"
#include "engine/scene/world.h"

namespace eng {

class Input : public WorldSystem {
public:
    explicit Input(World&) {}

    // ---- what the game reads (stable for the whole frame) ----
    Vec2 pointerPosition() const { return position_; }  // screen pixels, origin bottom-left
    int touchCount() const { return touchCount_; }
    bool buttonDown() const { return down_; }          // pressed this frame
    bool buttonHeld() const { return held_; }          // held (includes the press frame)
    bool buttonReleased() const { return released_; }  // released this frame
    bool escapePressed() const { return escape_; }     // Escape on desktop, Back on a phone
    // For a layer in front of the game that answers Escape itself (a full-screen video): nothing
    // else reads it this frame.
    void consumeEscape() { escape_ = false; }
    // Wheel notches turned this frame, at the pointer: positive away from the player (toward
    // what lies above), negative toward the player.
    float scrollDelta() const { return scroll_; }

    // ---- what the platform (or a test) writes between frames ----
    void movePointer(Vec2 p) { queued_.push_back({Event::Move, p, false}); }
    void press(Vec2 p, bool touch = false) { queued_.push_back({Event::Press, p, touch}); }
    void release(Vec2 p, bool touch = false) { queued_.push_back({Event::Release, p, touch}); }
    void pressEscape() { queued_.push_back({Event::Escape, {}, false}); }
    void scroll(float notches) { queued_.push_back({Event::Scroll, {}, false, notches}); }
    // A whole tap: press in the next frame, release in the one after (a press and a release
    // never fall into one frame).
    void tap(Vec2 p, bool touch = false) {
        press(p, touch);
        release(p, touch);
    }
    bool idle() const { return queued_.empty(); }

    void onInput(World&) override;

private:
    struct Event {
        enum Kind { Move, Press, Release, Escape, Scroll } kind;
        Vec2 pos;  // Move, Press, Release: where the pointer is now
        bool touch;
        float notches = 0;  // Scroll
    };
    std::deque<Event> queued_;
    Vec2 position_{};
    int touchCount_ = 0;
    bool down_ = false, held_ = false, released_ = false, escape_ = false;
    float scroll_ = 0;
    bool liftPending_ = false;  // a touch lifted last frame: drop it from the count now
};

}  // namespace eng
