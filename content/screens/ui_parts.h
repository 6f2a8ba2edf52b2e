// Building blocks of the game's screens: the UI canvas, labels, images and buttons laid out in
// the 1080 x 1920 portrait reference, the fade panel, the persistent manager and the host of
// delayed actions.
#pragma once

#include <string>

#include "engine/math/vec.h"
#include "engine/scene/world.h"

namespace eng {
class Button;
class Image;
class Text;
class RectTransform;
}  // namespace eng

namespace sanshi::screens {

inline constexpr float kFadeSeconds = 0.5f;  // the fade before a scene load, and after it

// The colours of every screen. Captions on the plates read at 4.5 : 1 or better: white on the
// deep plates, ink on the light ones.
namespace palette {
inline constexpr eng::Color kInk{0.2f, 0.2f, 0.25f, 1};         // text on light grounds
inline constexpr eng::Color kCaption = eng::Color::white();     // text on the deep plates
inline constexpr eng::Color kBlue{0.28f, 0.44f, 0.64f, 1};      // start, back to level select
inline constexpr eng::Color kGreen{0.26f, 0.49f, 0.34f, 1};     // yes, agree
inline constexpr eng::Color kGrey{0.42f, 0.42f, 0.44f, 1};      // no, quit, restart, close
inline constexpr eng::Color kLight{0.97f, 0.97f, 0.95f, 1};     // settings, with ink on it
inline constexpr eng::Color kOrange{0.85f, 0.6f, 0.25f, 1};     // the hint, with ink on it
inline constexpr eng::Color kViewInk{0.24f, 0.4f, 0.64f, 1};    // view captions on their white plates
inline constexpr eng::Color kLevelPlate{0.98f, 0.8f, 0.4f, 1};  // level buttons, with ink on them
inline constexpr eng::Color kLock{0.36f, 0.36f, 0.4f, 0.9f};    // over a locked level's plate
inline constexpr eng::Color kWonMark{0.16f, 0.45f, 0.25f, 1};   // the badge of a won level
inline constexpr eng::Color kAlertInk{0.6f, 0.15f, 0.1f, 1};    // a warning line on a light ground
}  // namespace palette

// The canvas that hosts panels, tagged "MainUI".
eng::GameObject* MainCanvas(eng::World& world);

// A rectangle under `parent`, anchored at `anchor` (fractions of the parent) with its centre
// `offset` away from it.
eng::RectTransform* Rect(eng::GameObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 offset,
                         eng::Vec2 size);
eng::Image* Panel(eng::GameObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 offset, eng::Vec2 size,
                  eng::Color color);
// A label filling its parent unless a size is given.
eng::Text* Label(eng::GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                 eng::Color color = eng::Color::white());
eng::Text* Label(eng::GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                 eng::Vec2 anchor, eng::Vec2 offset, eng::Vec2 size, eng::Color color = eng::Color::white());
// A button with a coloured plate and a caption (the caption may be empty) in `ink`.
eng::Button* MakeButton(eng::GameObject& parent, const std::string& name, const std::string& caption, eng::Vec2 anchor,
                        eng::Vec2 offset, eng::Vec2 size, eng::Color plate, eng::Color ink = palette::kCaption);
// The sound switch ("SoundButton") with its press effect.
eng::Button* SoundSwitch(eng::GameObject& parent, eng::Vec2 anchor, eng::Vec2 offset, eng::Vec2 size);

// The full-screen fade image tagged "FadePanel" on its own canvas above the others: record 0
// fades to black (played before a scene load), record 1 fades in from black as the scene opens.
eng::GameObject* FadePanel(eng::World& world);

// The game manager with its audio source and the line that tells a failed save, on a canvas
// of its own (all kept across scene loads).
eng::GameObject* Manager(eng::World& world, bool useEnergy, bool pc);

// The host of delayed actions for this scene.
eng::GameObject* DelayHost(eng::World& world);

}  // namespace sanshi::screens
