// One judgement of a tap on the level, read by everyone who answers it: the stone's light, the
// ring and the line that says why a tap did nothing. It only reads the game's state; the
// character's own answer to the tap (a walk, a push) is decided by the rules as before.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/physics/physics.h"

namespace eng {
class Camera;
class GameObject;
class World;
}  // namespace eng

namespace sanshi {

class PlayerController;

// Why a tap on a block or a stone did nothing of what it shows; None when it does.
enum class TapRefusal {
    None,
    NoPath,         // no path leads to the tapped block (the character walks as near as it can)
    Hidden,         // the character is hidden in this view, behind or under blocks
    Displaced,      // the character is set off the plane in this view
    StoneFromHere,  // the stone cannot be pushed from where the character is
    StoneInView,    // no stone can be pushed in this view
    Turning,        // the view is turning
    Busy,           // the character is pushing a stone or passing through a portal
};

struct TapJudgement {
    eng::GameObject* target = nullptr;  // the block or stone under the pointer
    TapRefusal why = TapRefusal::None;
    bool Refused() const { return why != TapRefusal::None; }
};

// The block or stone under the pointer, as the character picks it every frame: with a mouse the
// pointer always hovers, by touch only a finger that is down counts, and a pointer that belongs
// to the user interface picks nothing behind it.
std::optional<eng::RaycastHit> PickUnderPointer(eng::World& world, const eng::Camera* camera, std::uint32_t mask);

// What a tap on `target` (a block or a stone) does now.
TapJudgement JudgeTap(const PlayerController& player, eng::GameObject& target);

// The short line a refused tap shows; empty for None.
std::string_view RefusalText(TapRefusal why);

}  // namespace sanshi
