// Turns the level's camera between the oblique view and the three axis views, and sequences
// what happens around a turn: the character stops, the camera turns for one second, then the
// new view is declared, the level flattens itself, the navigation surface is rebuilt and the
// character may walk again. The way back restores the blocks first, the riding objects a tenth
// of a second later, and then turns.
#pragma once

#include "engine/core/ref.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"
#include "game/world/camera_look.h"

namespace sanshi {

class PlayerController;

class CameraController : public eng::Component {
public:
    // The current view; each camera sets it to Orig on creation, and a completed turn sets it.
    static inline CameraLook cameralook = CameraLook::Orig;

    // Pivot angles (degrees) of each view.
    static eng::Vec3 ViewAngles(CameraLook look);

    // Whether a turn is in progress (for tests and tools).
    bool Turning() const { return cameraMove.isSet(); }

protected:
    void onCreate() override;

private:
    eng::RoutineHandle cameraMove;     // the turn routine
    eng::RoutineHandle cameraDelay;    // the completion routine of the same turn
    eng::Transform* spring = nullptr;  // the pivot: the camera's parent
    eng::Ref<PlayerController> player;
    bool ridersAway_ = false;  // a return has put the blocks home, not yet the riding objects

    void CameraMoveToRight();
    void CameraMoveToTop();
    void CameraMoveToForward();
    void CameraMoveToOrig();
    void StartTurn(CameraLook look);
    void StopCameraMove();
    void Reframe();
    eng::Routine CameraMove(eng::Vec3 targetAngle, CameraLook look);
    eng::Routine CameraMoving(eng::Vec3 targetAngle, CameraLook look);
};

}  // namespace sanshi
