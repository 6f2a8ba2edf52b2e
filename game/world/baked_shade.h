// A block's two looks: with the shade baked from its neighbours (darker where it meets them) in
// the oblique view, and plain in the axis views, where the level lies flat on one plane and a
// crease left from where it stood would read as a step that is not there.
#pragma once

#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/scene.h"

namespace sanshi {

class BakedShade : public eng::Component {
public:
    eng::Ref<eng::MeshRenderer> renderer;
    eng::MeshPtr shaded;
    eng::MeshPtr plain;

    void ShowPlain();
    void ShowShaded();

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    void Show(const eng::MeshPtr& mesh);
};

}  // namespace sanshi
