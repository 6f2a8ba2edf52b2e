// Sand tiles: ground that crumbles once the character has walked off it. The tile's child trigger
// volume (SandTrigger) reports the character leaving; the tile then plays its crumbling, stops
// counting as a block and is destroyed when the crumbling ends. It can be crossed once.
#pragma once

#include "engine/core/ref.h"
#include "game/world/ground.h"

namespace sanshi {

class PlayerController;

class Sand : public Ground {
public:
    Sand();

    // Starts the crumbling, unless the character stands displaced, the tile is already used, or
    // the camera is turning.
    void Disappear();

protected:
    void onCreate() override;

private:
    bool used = false;
    eng::Ref<PlayerController> player;
};

class SandTrigger : public eng::Component {
protected:
    void onCreate() override;
    void onTriggerExit(eng::Collider& other) override;

private:
    eng::Ref<Sand> sand;
};

}  // namespace sanshi
