// Mechanism blocks: switched by a garage when a stone is pushed into or out of it. A Mechanism
// becomes solid on TriggerOn and vanishes on TriggerOff; a Mechanism2 does the reverse.
//
// A mechanism takes no part in view changes: its creation hook binds no bus key and leaves both
// layer masks at 0, so it keeps its place and active state in every view. It still registers with
// the level on its first frame, so that FindLastBlock can see it.
#pragma once

#include "engine/core/ref.h"
#include "game/world/block_base.h"
#include "game/world/camera_controller.h"

namespace eng {
class BoxCollider;
}

namespace sanshi {

class MaterialFloatAnimation;

class Mechanism : public BlockBase {
public:
    Mechanism();

    // Becoming solid: animation 0, collider on, walkable set rebuilt.
    virtual void TriggerOn();
    // Vanishing: animation 1, collider off, the block it hid revealed, nudged toward the viewer.
    virtual void TriggerOff();

    // Drawn while the block is away, where it will appear; hidden while it stands there.
    eng::Ref<eng::GameObject> outline;

protected:
    // Replaces the block's creation hook: only the two sibling components are looked up.
    void onCreate() override;

    // Reveals the block this mechanism hid in its projected cell; returns it, or nullptr.
    BlockBase* RevealHidden();

    eng::Ref<MaterialFloatAnimation> materialAnimation;
    eng::Ref<eng::BoxCollider> boxCollider;
};

class Mechanism2 : public Mechanism {
public:
    Mechanism2();

    // Vanishing; a revealed block is set one unit away from the viewer for a second.
    void TriggerOn() override;
    // Becoming solid; the block it hides is switched off again.
    void TriggerOff() override;

private:
    static void Restore(eng::Ref<BlockBase> block, eng::Vec3 pos, CameraLook view);
};

}  // namespace sanshi
