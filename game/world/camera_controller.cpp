#include "game/world/camera_controller.h"

#include <algorithm>

#include "game/core/message_manager.h"
#include "game/player/player_controller.h"
#include "game/world/camera_framing.h"
#include "game/world/can_move_block.h"
#include "game/world/level_manager.h"

namespace sanshi {

eng::Vec3 CameraController::ViewAngles(CameraLook look) {
    switch (look) {
        case CameraLook::Right:
            return {0, -90, 0};
        case CameraLook::Top:
            return {90, 0, 0};
        case CameraLook::Forward:
            return {0, 0, 0};
        case CameraLook::Orig:
            return {50, -55, 0};
    }
    return {};
}

void CameraController::onCreate() {
    // A camera without a pivot turns itself.
    spring = transform().parent() ? transform().parent() : &transform();
    cameralook = CameraLook::Orig;
    player = world().findObjectOfType<PlayerController>(true);
    MessageManager::BindAction(MsgKey::ClickRight, eng::Action<>(this, &CameraController::CameraMoveToRight));
    MessageManager::BindAction(MsgKey::ClickUp, eng::Action<>(this, &CameraController::CameraMoveToTop));
    MessageManager::BindAction(MsgKey::ClickForward, eng::Action<>(this, &CameraController::CameraMoveToForward));
    MessageManager::BindAction(MsgKey::ClickOrig, eng::Action<>(this, &CameraController::CameraMoveToOrig));
}

void CameraController::CameraMoveToRight() {
    StartTurn(CameraLook::Right);
}
void CameraController::CameraMoveToTop() {
    StartTurn(CameraLook::Top);
}
void CameraController::CameraMoveToForward() {
    StartTurn(CameraLook::Forward);
}
void CameraController::CameraMoveToOrig() {
    StartTurn(CameraLook::Orig);
}

void CameraController::StartTurn(CameraLook look) {
    StopCameraMove();
    // A return stopped within its first tenth of a second has put the blocks home but not yet
    // the riding objects: left where the projection put them, the character would record that
    // place for the new view and stand off every block. They come back first, by the view being
    // left, which is still current.
    if (ridersAway_) {
        ridersAway_ = false;
        MessageManager::Run(MsgKey::MoveableMoveToOrig);
    }
    cameraMove = startRoutine(CameraMove(ViewAngles(look), look));
}

// The framing follows the pivot's rotation in the same step, so a turn moves from one view's
// framing to the next without a jump.
void CameraController::Reframe() {
    if (auto* framing = gameObject().getComponent<CameraFraming>(); framing && framing->enabled()) framing->Apply();
}

void CameraController::StopCameraMove() {
    if (!cameraMove.isSet()) return;
    stopRoutine(cameraMove);
    stopRoutine(cameraDelay);
    cameraMove.reset();
    cameraDelay.reset();
}

eng::Routine CameraController::CameraMove(eng::Vec3 targetAngle, CameraLook look) {
    if (PlayerController* p = player.get())
        if (p->canMoveBlock) p->canMoveBlock->FindStander();
    // Its first step (the character stops) runs before this one goes on.
    cameraDelay = startRoutine(CameraMoving(targetAngle, look));
    if (LevelManager* level = LevelManager::instance.get()) level->cameraMoving = true;
    if (look == CameraLook::Orig) {
        MessageManager::Run(MsgKey::MoveToOrig);
        ridersAway_ = true;
        co_await eng::waitSeconds(0.1f);
        ridersAway_ = false;
        // The view being left is still current: riding objects return by it.
        MessageManager::Run(MsgKey::MoveableMoveToOrig);
    }
    const eng::Quat target = eng::Quat::euler(targetAngle);
    for (;;) {
        const float t = std::min(1.0f, 6 * world().time().deltaTime);
        spring->setRotation(eng::lerp(spring->rotation(), target, t));
        Reframe();
        co_await eng::nextFrame();
    }
}

eng::Routine CameraController::CameraMoving(eng::Vec3 targetAngle, CameraLook look) {
    MessageManager::Run<bool>(MsgKey::NavmeshEnable, false);
    co_await eng::waitSeconds(1);
    StopCameraMove();  // ends the turn and this routine; the rest of this step still runs
    cameralook = look;
    spring->setRotation(eng::Quat::euler(targetAngle));
    Reframe();
    if (look == CameraLook::Right) MessageManager::Run(MsgKey::MoveToRight);
    if (look == CameraLook::Forward) MessageManager::Run(MsgKey::MoveToForward);
    if (look == CameraLook::Top) MessageManager::Run(MsgKey::MoveToUp);
    if (LevelManager* level = LevelManager::instance.get()) level->BuildNavMesh();
    MessageManager::Run<bool>(MsgKey::NavmeshEnable, true);
    if (LevelManager* level = LevelManager::instance.get()) level->cameraMoving = false;
}

}  // namespace sanshi
