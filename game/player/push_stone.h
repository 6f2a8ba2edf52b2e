// Push stones: block-sized stones standing on the blocks. Tapping one that rests on the
// character's floor level asks the character to push it one block away from the side it stands
// on (PlayerController::PushStone). A stone pushed over an edge falls; its fall check tells the
// character while it is seen falling, which garages read.
#pragma once

#include <memory>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"

namespace eng {
class Material;
class Renderer;
class Rigidbody;
class AudioSource;
}  // namespace eng

namespace sanshi {

class PlayerController;

class PushStone : public eng::Component {
public:
    std::shared_ptr<eng::Material> materialChoose;

    // The push sound, from 0.1 seconds into its clip.
    void PlayAudio();
    // Lets the stone fall and starts the fall check.
    void UseGravity();
    // The cell beside the stone on the character's side, at the stone's height.
    eng::Vec3 FindStoneSidePos() const;
    // Whether the stone wears its highlight: chosen, and a tap on it would start a push.
    bool Lit() const { return lit_; }

protected:
    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void ChooseThis();
    void DontChooseThis();
    eng::Routine StoneFallCor();

    eng::Ref<eng::Renderer> render;
    std::shared_ptr<eng::Material> materialOri;
    bool choose = false;
    eng::Ref<PlayerController> player;
    eng::Ref<eng::Rigidbody> rig;
    eng::Ref<eng::AudioSource> audioSource;
    bool lit_ = false;
    bool falling_ = false;  // this stone's fall check has marked the character's stoneFalling
};

}  // namespace sanshi
