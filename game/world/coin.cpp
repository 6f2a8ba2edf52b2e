#include "game/world/coin.h"

#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "game/game/game_manager.h"
#include "game/world/level_manager.h"

namespace sanshi {

void Coin::onStart() {
    // Counted instead of registered, so FindLastBlock never answers with a coin.
    if (LevelManager* level = LevelManager::instance.get())
        level->AddCoinNum();
    else
        eng::log::error("coin \"" + gameObject().name() + "\" found no level registry to count it");
}

eng::Quat Coin::Facing() const {
    const float phase = 2 * std::numbers::pi_v<float> * sway_ / kSwaySeconds;
    return toCamera_ * eng::Quat::angleAxis(kSwayDegrees * std::sin(phase), eng::Vec3::up());
}

void Coin::onUpdate() {
    sway_ = std::fmod(sway_ + world().time().deltaTime, kSwaySeconds);
    if (eng::Camera* camera = eng::Camera::main(world())) {
        const eng::Vec3 look = camera->transform().forward();
        const eng::Vec3 flat{look.x, 0, look.z};
        // Looking (nearly) straight down there is no way to face: keep the last one.
        if (flat.sqrMagnitude() > 1e-4f) toCamera_ = eng::Quat::lookRotation(flat);
    }
    transform().setRotation(Facing());
}

void Coin::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (LevelManager* level = LevelManager::instance.get()) level->SubCoinNum();  // may open the gate at once
    if (GameManager* gm = GameManager::instance.get()) gm->PlayerGetScoreAudio();
    world().destroy(&gameObject());
}

}  // namespace sanshi
