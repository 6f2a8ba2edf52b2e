// The character: every frame a ray from the main camera through the pointer picks the block
// under it (the level's chosen block); a release over a block walks the character to its top.
// It also owns the character's reaction to the view change (no walking while the camera turns
// or while displaced in a projection) and its part of winning a level.
#pragma once

#include <cstdint>

#include "engine/audio/audio.h"
#include "engine/core/ref.h"
#include "engine/nav/nav.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"
#include "game/player/tap_judge.h"

namespace sanshi {

class CanMoveBlock;
class MaterialFloatAnimation;

class PlayerController : public eng::Component {
private:
    eng::Ref<eng::Camera> camera_main;
    std::uint32_t layer = 0;           // "Block" and "Stone": what the pointer ray can pick
    eng::RoutineHandle moveCoroutine;  // the running walk; empty when none runs
    eng::Ref<eng::NavAgent> nav;
    eng::Ref<eng::Animator> anim;

public:
    CanMoveBlock* canMoveBlock = nullptr;  // the character's CanMovePlayer

private:
    bool lastOverlapState = false;
    eng::Ref<MaterialFloatAnimation> floatAnimation;  // records: 0 displaced, 1 free again, 2 won
    eng::RoutineHandle pushCoroutine;                 // the running push; empty when no push runs

public:
    bool stoneFalling = false;  // a stone pushed over an edge is seen falling

private:
    eng::Ref<eng::AudioSource> audioSource;  // the win sound

public:
    // Ends any walk and stands the character still.
    void Stop();
    // Stop(), then the path agent on or off.
    void SetNavEnable(bool b);
    bool GetNavEnable() const;
    // Whether a walk is recorded (for tests and tools).
    bool IsWalking() const { return moveCoroutine.isSet(); }

    // The tap taken in this frame on `target`, judged by its taker (the character, or the stone)
    // before acting on it; empty when no tap on it was taken in this frame. A judgement made
    // after the act would read the push or walk the tap itself began.
    std::optional<TapJudgement> TapTaken(const eng::GameObject& target) const;
    void RecordTap(const TapJudgement& judged);

    // Stone pushing (player_push.cpp). `pos` is the side position the stone chose, at its height.
    void PushStone(eng::Vec3 pos, eng::Transform* stone);
    // Whether PushStone would start a push of `stone` now: the stone rests on the character's
    // floor level, the character is not displaced, no push is recorded, path finding is on and
    // the level is still played. (The walk to its side and the next cell decide the rest.)
    bool PushAccepted(const eng::Transform& stone) const;
    bool IsPushing() const;

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    void PointerRay();
    void Tap();
    void MoveTo(eng::Vec3 pos);
    eng::Routine PlayerMove(eng::Vec3 pos);
    float ApproachStep(eng::NavAgent& agent, eng::Vec3 pos, float left);
    void EndWalk();
    void TurnToward(eng::Vec3 dir);
    void SetNavmeshable(bool b);
    void GameWin();

    eng::Routine PushStoneCor(eng::Vec3 pos, eng::Transform* stone);
    void StopPushStone();
    void AbandonWaitingPush();
    void SetPushing(bool moving);  // the agent off and the walk animation on while the stone moves
    void EndPush();
    bool walkArrived_ = false;         // the last walk ended within reach of its target
    bool pushEnded_ = false;           // the push routine has reached its end (even inside its first step)
    bool pushMoving_ = false;          // the push routine is moving its stone
    TapJudgement tapTaken_;            // the last tap taken, judged before it was acted on
    std::uint64_t tapTakenFrame_ = 0;  // the frame it was taken in, plus one (0: none yet)

    // Portals and garages ask whether a push is recorded.
    friend class Portal;
    friend class GaragerTrgiger;
};

}  // namespace sanshi
