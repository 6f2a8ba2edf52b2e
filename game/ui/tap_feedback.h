// What a tap on the level shows: a ring that spreads and fades on the tapped block (or stone),
// facing the viewer, and, when the tap does nothing of what it shows (no path leads there, the
// stone cannot be pushed, the character cannot walk now), a dark cross in its place that shakes a
// little, with a soft, low sound and the HUD's line saying why. Presentation only: it watches the
// taps the character answers and changes nothing of the game's state.
#pragma once

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"
#include "game/player/tap_judge.h"

namespace eng {
class AudioSource;
class MeshRenderer;
}  // namespace eng

namespace sanshi {

class PlayerController;
class RefusalLine;

class TapFeedback : public eng::Component {
public:
    static constexpr float kRingSeconds = 0.4f;     // how long the ring spreads and fades
    static constexpr float kShakeSeconds = 0.3f;    // how long a refused tap shakes it
    static constexpr float kShakeAmplitude = 0.3f;  // world units, to each side
    static constexpr float kShakeHertz = 10;
    // A tap answered: a light ring. A tap refused: a dark cross, a shape of its own, dark enough
    // to stand on any ground and apart from the ring for every kind of colour vision.
    static constexpr eng::Color kReachColor{1.0f, 1.0f, 0.92f, 0.95f};
    static constexpr eng::Color kRefuseColor{0.3f, 0.04f, 0.05f, 0.95f};

    eng::Ref<eng::MeshRenderer> ring;         // content: a flat ring at y = 0, switched off at rest
    eng::Ref<eng::MeshRenderer> cross;        // content: the refused tap's flat cross, likewise
    eng::Ref<eng::AudioSource> refusalSound;  // content: the soft sound of a refused tap
    eng::Ref<RefusalLine> line;               // content: the HUD's line that says why; may be unset

    // The last tap shown: the block (or stone) it marked, whether it was refused, and why.
    eng::GameObject* LastTapped() const { return lastTapped.get(); }
    bool LastRefused() const { return lastRefused; }
    TapRefusal LastWhy() const { return lastWhy; }
    int TapsShown() const { return tapsShown; }
    bool Showing() const { return showRoutine.running(); }

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    eng::GameObject* TapNow() const;  // the block or stone a tap in this frame landed on
    void Show(eng::GameObject& block, bool refused);
    // The mark a tap shows (the cross for a refused one, when there is one), the other put away.
    eng::MeshRenderer* Mark(bool refused);
    eng::Routine Spread(eng::MeshRenderer& mark, eng::Vec3 at, eng::Quat facing, eng::Vec3 shakeAxis, bool refused);

    eng::Ref<PlayerController> player;
    eng::Ref<eng::GameObject> lastTapped;
    bool lastRefused = false;
    TapRefusal lastWhy = TapRefusal::None;
    int tapsShown = 0;
    eng::RoutineHandle showRoutine;
};

}  // namespace sanshi
