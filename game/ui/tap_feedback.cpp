#include "game/ui/tap_feedback.h"

#include <cmath>
#include <numbers>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "game/player/player_controller.h"
#include "game/player/tap_judge.h"
#include "game/ui/refusal_line.h"
#include "game/util/fun_lib.h"
#include "game/world/camera_controller.h"
#include "game/world/level_manager.h"

namespace sanshi {

namespace {
constexpr float kHalfCell = 1.5f;  // from a block's centre to its faces
constexpr float kLift = 0.06f;     // the ring floats this far off the face, above its edge lines
constexpr float kStartScale = 0.7f;
constexpr float kEndScale = 1.15f;

// The face of a block the viewer sees best in the current view, as its outward normal.
eng::Vec3 FacingNormal() {
    switch (CameraController::cameralook) {
        case CameraLook::Right:
            return {1, 0, 0};
        case CameraLook::Forward:
            return {0, 0, -1};
        default:
            return {0, 1, 0};  // the top view and the oblique view look down on the tops
    }
}

// Turns the ring's own up (its flat side's normal) toward `normal`.
eng::Quat Facing(eng::Vec3 normal) {
    const eng::Vec3 along = std::fabs(normal.y) > 0.5f ? eng::Vec3{0, 0, 1} : eng::Vec3{0, 1, 0};
    return eng::Quat::lookRotation(along, normal);
}

float EaseOut(float s) {
    return 1 - (1 - s) * (1 - s);
}
}  // namespace

void TapFeedback::onCreate() {
    player = world().findObjectOfType<PlayerController>();
    for (eng::MeshRenderer* r : {ring.get(), cross.get()})
        if (r) r->gameObject().setActive(false);
}

// The tap the character answers, or would answer if it could: a release over a picked block or
// stone, not on the user interface, while the level is still played. A character switched off
// for the view picks nothing itself, so the pick is made here then.
eng::GameObject* TapFeedback::TapNow() const {
    const PlayerController* p = player.get();
    if (!p || !p->enabled()) return nullptr;
    if (!world().system<eng::Input>().buttonReleased() || FunLib::IsClickUI()) return nullptr;
    if (p->gameObject().activeInHierarchy()) return LevelManager::ChooseBlock.get();
    const auto hit = PickUnderPointer(world(), eng::Camera::main(world()), eng::Layers::mask({"Block", "Stone"}));
    return hit ? &hit->transform->gameObject() : nullptr;
}

void TapFeedback::onUpdate() {
    eng::GameObject* block = TapNow();
    if (!block) return;
    // Judged by the one who took the tap, before acting on it; a tap no one took is judged here.
    const PlayerController& p = *player.get();
    const TapJudgement judged = p.TapTaken(*block).value_or(JudgeTap(p, *block));
    Show(*block, judged.Refused());
    lastWhy = judged.why;
    if (RefusalLine* l = line.get()) l->Say(RefusalText(judged.why));
}

void TapFeedback::Show(eng::GameObject& block, bool refused) {
    lastTapped = &block;
    lastRefused = refused;
    ++tapsShown;
    if (refused)
        if (eng::AudioSource* s = refusalSound.get(); s && s->clip) s->play();
    eng::MeshRenderer* mark = Mark(refused);
    if (!mark) return;
    const eng::Vec3 normal = FacingNormal();
    const eng::Vec3 at = block.transform().position() + normal * (kHalfCell + kLift);
    const eng::Camera* cam = eng::Camera::main(world());
    const eng::Vec3 side = cam ? cam->transform().right() : eng::Vec3{1, 0, 0};
    if (showRoutine.isSet()) stopRoutine(showRoutine);
    showRoutine = startRoutine(Spread(*mark, at, Facing(normal), side, refused));
}

eng::MeshRenderer* TapFeedback::Mark(bool refused) {
    eng::MeshRenderer* shown = refused && cross ? cross.get() : ring.get();
    for (eng::MeshRenderer* r : {ring.get(), cross.get()})
        if (r && r != shown) r->gameObject().setActive(false);
    return shown;
}

eng::Routine TapFeedback::Spread(eng::MeshRenderer& mark, eng::Vec3 at, eng::Quat facing, eng::Vec3 shakeAxis,
                                 bool refused) {
    eng::MeshRenderer* r = &mark;
    eng::GameObject& o = r->gameObject();
    o.setActive(true);
    o.transform().setRotation(facing);
    eng::Material& m = r->material();
    const eng::Color c = refused ? kRefuseColor : kReachColor;
    m.setColor(c);
    for (float t = 0; t < kRingSeconds; t += world().time().deltaTime) {
        const float s = t / kRingSeconds;
        float shake = 0;
        if (refused && t < kShakeSeconds)
            shake =
                kShakeAmplitude * std::sin(2 * std::numbers::pi_v<float> * kShakeHertz * t) * (1 - t / kShakeSeconds);
        o.transform().setPosition(at + shakeAxis * shake);
        o.transform().setLocalScale(eng::Vec3::one() * (kStartScale + (kEndScale - kStartScale) * EaseOut(s)));
        m.setFloat(eng::material::kAlpha, c.a * (1 - s));
        co_await eng::nextFrame();
    }
    o.setActive(false);
    showRoutine.reset();
}

}  // namespace sanshi
