// Turns a platform's mouse, finger and key events into the Input the game reads.
//
// Rules:
//  - Positions become screen pixels with the origin at the bottom-left: window coordinates are
//    scaled to drawable pixels (high-DPI screens) and y is flipped; finger positions arrive as
//    fractions of the window.
//  - Only the left mouse button and the first finger down drive the pointer; further fingers
//    are ignored until every finger is up, and so are mouse events the platform made up from
//    touches (the finger events already carry them).
//  - With `mouseAsTouch`, the mouse plays a finger (touch count 1 while held), as on a phone.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/input/input.h"

namespace eng {

class PointerMapper {
public:
    explicit PointerMapper(Input& input) : input_(input) {}

    bool mouseAsTouch = false;

    // Window size in the platform's window units and in drawable pixels.
    void setScreen(Vec2 windowSize, Vec2 pixelSize);
    Vec2 toPixels(Vec2 windowPos) const;

    void mouseDown(Vec2 windowPos, int button, bool fromTouch = false);
    void mouseUp(Vec2 windowPos, int button, bool fromTouch = false);
    void mouseMove(Vec2 windowPos, bool fromTouch = false);
    // `fraction`: 0..1 across the window, origin top-left, as touch screens report.
    void fingerDown(std::int64_t finger, Vec2 fraction);
    void fingerUp(std::int64_t finger, Vec2 fraction);
    void fingerMove(std::int64_t finger, Vec2 fraction);
    // Escape on a keyboard, Back on a phone.
    void back() { input_.pressEscape(); }
    // The mouse wheel, in notches: positive turned away from the player.
    void wheel(float notches) { input_.scroll(notches); }

    static constexpr int kLeftButton = 1;

private:
    Vec2 fractionToPixels(Vec2 f) const { return {f.x * pixels_.x, pixels_.y - f.y * pixels_.y}; }

    Input& input_;
    Vec2 window_{1, 1};
    Vec2 pixels_{1, 1};
    std::optional<std::int64_t> finger_;  // the finger that drives the pointer
    bool mouseHeld_ = false;
};

}  // namespace eng
