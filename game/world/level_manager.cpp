/*
 * Keeps the level's shared state and ties it to messages: taking away the last coin runs OpenGate,
 * and Win passes the next level number to GameManager. FindLastBlock picks one block among those
 * projected onto the same spot, judging by their original depths.
 */
#include "game/world/level_manager.h"

#include "game/core/message_manager.h"
#include "game/game/game_manager.h"
#include "game/world/block_base.h"
#include "game/world/camera_controller.h"

namespace sanshi {

void LevelManager::ResetStatics() {
    instance.reset();
    ChooseBlock.reset();
}

void LevelManager::onCreate() {
    instance = this;
    meshSurface = getComponent<eng::NavSurface>();
    world().time().targetFrameRate = 60;
    blocks.clear();
    MessageManager::BindAction(MsgKey::Win, eng::Action<>(this, &LevelManager::WinGame));
}

void LevelManager::BuildNavMesh() {
    if (eng::NavSurface* s = meshSurface.get()) s->Build();
}

BlockBase* LevelManager::FindLastBlock(eng::Vec3 pos, const BlockBase* self) const {
    std::vector<BlockBase*> candidates;
    for (const eng::Ref<BlockBase>& ref : blocks) {
        BlockBase* b = ref.get();
        if (!b) continue;  // destroyed (a vanished sand tile)
        // Compares squared lengths, so a block matches within 0.00001 units of pos: in effect,
        // only one projected onto the same spot.
        if ((b->transform().position() - pos).sqrMagnitude() >= 1e-10f) continue;
        if (self && &b->gameObject() == &self->gameObject()) continue;
        candidates.push_back(b);
    }
    if (candidates.empty()) return nullptr;
    // Starts at 0, not at the first candidate: only a coordinate beyond 0 on the viewer's side
    // replaces the first candidate.
    size_t best = 0;
    float bestValue = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        // The candidates' current positions coincide, so depth has to come from OrigPos. In the
        // forward view, originals at z -3 and -6 give the second, since the viewer is on the -z
        // side.
        const eng::Vec3 o = candidates[i]->OrigPos;
        switch (CameraController::cameralook) {
            case CameraLook::Right:
                if (o.x > bestValue) bestValue = o.x, best = i;
                break;
            case CameraLook::Top:
                if (o.y > bestValue) bestValue = o.y, best = i;
                break;
            case CameraLook::Forward:
                if (o.z < bestValue) bestValue = o.z, best = i;
                break;
            case CameraLook::Orig:
                return nullptr;
        }
    }
    return candidates[best];
}

void LevelManager::AddCoinNum() {
    ++coinNum;
}

void LevelManager::SubCoinNum() {
    --coinNum;
    // Going from 1 to 0 runs it; going from 2 to 1 does not.
    if (coinNum <= 0) MessageManager::Run(MsgKey::OpenGate);
}

void LevelManager::WinGame() {
    // Winning level 3 passes 4.
    GameManager::RefreshMaxLevel(GameManager::CurLevel + 1);
}

}  // namespace sanshi
