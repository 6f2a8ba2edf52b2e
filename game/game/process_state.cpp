/*
 * Puts the process-wide state back to its starting point in two layers. ResetGameState handles the
 * game's own statics and can be called alone; ResetProcessState runs it first and then resets the
 * engine.
 */
#include "game/game/process_state.h"

#include "engine/app/process_state.h"
#include "game/core/message_manager.h"
#include "game/game/game_ads.h"
#include "game/game/game_manager.h"
#include "game/ui/ui_manager_base.h"
#include "game/util/game_obj_pool.h"
#include "game/world/camera_controller.h"
#include "game/world/level_manager.h"

namespace sanshi {

void ResetGameState() {
    GameManager::ResetStatics();
    UIManagerBase::Instance.reset();
    MessageManager::Clear();
    GameObjPool::Clear();
    GameAds::ResetForTests();
    LevelManager::ResetStatics();
    CameraController::cameralook = CameraLook::Orig;
}

void ResetProcessState() {
    ResetGameState();
    eng::resetProcessState();
}

}  // namespace sanshi
