#include "game/world/coin.h"

#include "engine/core/log.h"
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

void Coin::onUpdate() {
    transform().setRotation(transform().rotation() *
                            eng::Quat::angleAxis(360 * world().time().deltaTime, eng::Vec3::up()));
}

void Coin::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (LevelManager* level = LevelManager::instance.get()) level->SubCoinNum();  // may open the gate at once
    if (GameManager* gm = GameManager::instance.get()) gm->PlayerGetScoreAudio();
    world().destroy(&gameObject());
}

}  // namespace sanshi
