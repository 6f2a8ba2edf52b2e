// The level registry, one per level scene, on the object that carries the navigation surface:
// the static way to the level, the block list, the chosen block, the turning mark, the coin
// counter, and the answer to "which other block shares this projected cell".
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/nav/nav.h"
#include "engine/scene/scene.h"

namespace sanshi {

class BlockBase;

class LevelManager : public eng::Component {
public:
    // The current level's registry; reads empty once that registry is destroyed.
    static inline eng::Ref<LevelManager> instance;
    // The block under the pointer this frame; written only by the character.
    static inline eng::Ref<eng::GameObject> ChooseBlock;

private:
    eng::Ref<eng::NavSurface> meshSurface;
    std::int32_t coinNum = 0;  // coins not yet collected

public:
    bool cameraMoving = false;                // a camera turn is in progress
    std::vector<eng::Ref<BlockBase>> blocks;  // in registration order; destroyed ones read empty

    void BuildNavMesh();
    // The other registered block at `pos` nearest the viewer of the current axis view; null in
    // the oblique view or without one.
    BlockBase* FindLastBlock(eng::Vec3 pos, const BlockBase* self) const;
    void AddCoinNum();
    // Runs "OpenGate" once no coin is left.
    void SubCoinNum();
    std::int32_t CoinCount() const { return coinNum; }

    // Back to the state of a fresh process (tests).
    static void ResetStatics();

protected:
    void onCreate() override;

private:
    void WinGame();
};

}  // namespace sanshi
