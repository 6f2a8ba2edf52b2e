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
// A button with a coloured plate and a caption (the caption may be empty).
eng::Button* MakeButton(eng::GameObject& parent, const std::string& name, const std::string& caption, eng::Vec2 anchor,
                        eng::Vec2 offset, eng::Vec2 size, eng::Color plate);

// The full-screen fade image tagged "FadePanel" on its own canvas above the others: record 0
// fades to black (played before a scene load), record 1 fades in from black as the scene opens.
eng::GameObject* FadePanel(eng::World& world);

// The game manager with its audio source (kept across scene loads).
eng::GameObject* Manager(eng::World& world, bool useEnergy, bool pc);

// The host of delayed actions for this scene.
eng::GameObject* DelayHost(eng::World& world);

}  // namespace sanshi::screens
