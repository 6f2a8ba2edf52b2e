/*
 * Feeds mouse and finger events to a single Input pointer, converting positions to bottom-left
 * pixels on the way. setScreen supplies the sizes that both conversions use. mouseHeld_ and
 * finger_ shut each other out: whichever presses first keeps the pointer until its own release.
 */
#include "engine/input/pointer_mapper.h"

namespace eng {

void PointerMapper::setScreen(Vec2 windowSize, Vec2 pixelSize) {
    // The floor of 1 keeps toPixels from dividing by zero when a size of 0 is reported.
    window_ = {std::max(windowSize.x, 1.0f), std::max(windowSize.y, 1.0f)};
    pixels_ = {std::max(pixelSize.x, 1.0f), std::max(pixelSize.y, 1.0f)};
}

Vec2 PointerMapper::toPixels(Vec2 w) const {
    const float sx = pixels_.x / window_.x, sy = pixels_.y / window_.y;
    // With an 800x600 window on 1600x1200 pixels, (100, 50) becomes (200, 1100).
    return {w.x * sx, pixels_.y - w.y * sy};
}

void PointerMapper::mouseDown(Vec2 windowPos, int button, bool fromTouch) {
    if (fromTouch || button != kLeftButton || finger_) return;
    mouseHeld_ = true;
    input_.press(toPixels(windowPos), mouseAsTouch);
}

void PointerMapper::mouseUp(Vec2 windowPos, int button, bool fromTouch) {
    if (fromTouch || button != kLeftButton || !mouseHeld_) return;
    mouseHeld_ = false;
    input_.release(toPixels(windowPos), mouseAsTouch);
}

void PointerMapper::mouseMove(Vec2 windowPos, bool fromTouch) {
    if (fromTouch || finger_) return;
    input_.movePointer(toPixels(windowPos));
}

void PointerMapper::fingerDown(std::int64_t finger, Vec2 fraction) {
    if (finger_ || mouseHeld_) return;
    finger_ = finger;
    input_.press(fractionToPixels(fraction), true);
}

void PointerMapper::fingerUp(std::int64_t finger, Vec2 fraction) {
    // An empty finger_ also differs from every id, so a stray release stops here.
    if (finger_ != finger) return;
    finger_.reset();
    input_.release(fractionToPixels(fraction), true);
}

void PointerMapper::fingerMove(std::int64_t finger, Vec2 fraction) {
    if (finger_ != finger) return;
    input_.movePointer(fractionToPixels(fraction));
}

}  // namespace eng
