// Lays out a level's HUD for the screen's shape, from the measured size of its texts, and tells
// the camera which part of the screen it leaves free for the level. Upright: the tool buttons
// along the top, the level's number, name and instruction stacked under them, each wrapped to
// the screen's width, the view buttons along the bottom with the line of a refused tap just over
// them, and the level between. Held sideways: the buttons and the texts in a column on the left,
// the level to the right of it. Laid out again whenever the screen's size changes.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace sanshi {

class HudLayout : public eng::Component {
public:
    // Reference units (the canvas's).
    static constexpr float kGap = 24;                   // between neighbours and from the edges
    static constexpr eng::Vec2 kToolSize{220, 140};     // restart, level select, hint
    static constexpr eng::Vec2 kViewSize{220, 150};     // the view buttons
    static constexpr float kViewPitch = 260;            // centre to centre of the view buttons
    static constexpr float kColumnWidth = 780;          // the side column when held sideways
    static constexpr eng::Vec2 kCloseSize{360, 140};    // the hint screen's close button
    static constexpr eng::Vec2 kEnergySize{200, 140};   // the energy: "体力" over the number
    static constexpr float kPictureAspect = 9.0f / 16;  // a hint picture's width over its height
    static constexpr float kCaptionBand = 80;           // above each hint picture, for its step
    static constexpr float kCaptionFont = 56;           // the step's size where the picture is wide enough
    // The widest caption ("第12步：点右视", nine characters) fits a picture this wide.
    static float CaptionFont(float pictureWidth) { return std::min(kCaptionFont, pictureWidth / 9.5f); }
    static constexpr float kRefusalFont = 46;           // the line that says why a tap did nothing

    eng::Ref<eng::GameObject> reback, back, hint;  // the tool buttons, in their row's order
    eng::Ref<eng::GameObject> axisGroup, origGroup;
    eng::Ref<eng::GameObject> energy;        // between level select and the hint upright, under the row sideways
    std::vector<eng::Ref<eng::Text>> texts;  // stacked top-down: number, name
    std::vector<eng::Ref<eng::Text>> steps;  // the tutorial's steps: one shows at a time, in one place
    eng::Ref<eng::Text> refusal;             // one line, in a place of its own just over the view buttons
    eng::Ref<eng::GameObject> answerView;    // the hint screen's scrolling view
    eng::Ref<eng::GridLayoutGroup> answerGrid;
    eng::Ref<eng::GameObject> answerClose;

    // Lays out now if the screen's size changed since the last time (or `force`).
    void Layout(bool force = false);
    // The part of the screen left for the level, in pixels (origin lower-left).
    eng::Rect FreeArea();
    bool Sideways() const { return sideways_; }

protected:
    void onUpdate() override { Layout(); }

private:
    void LayoutHintScreen(eng::Vec2 canvasUnits);

    eng::Vec2 laidFor_{-1, -1};
    eng::Rect freeUnits_{};
    float scale_ = 1;
    bool sideways_ = false;
};

// A text's height when wrapped to `width` (reference units), from the font's measures.
float WrappedHeight(eng::Text& text, float width);

}  // namespace sanshi
