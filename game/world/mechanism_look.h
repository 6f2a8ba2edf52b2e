// How a mechanism block is drawn in an axis view: it takes no part in the flattening, so there it
// is drawn darker and framed by dark edges, a silhouette of its own, to read as apart from the
// plane the other blocks lie in; the oblique view shows its plain look. The dashed outline of an
// away block darkens likewise. Presentation only: it reads the current view.
#pragma once

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/scene.h"

namespace eng {
class BoxCollider;
class MeshRenderer;
}  // namespace eng

namespace sanshi {

class MechanismLook : public eng::Component {
public:
    static constexpr float kAxisShade = 0.55f;  // the block's colour scaled by this in an axis view
    static constexpr eng::Color kAxisOutlineColor{0.16f, 0.17f, 0.2f, 1};

    eng::Ref<eng::MeshRenderer> block;    // the block's own drawing
    eng::Ref<eng::GameObject> frame;      // its dark edges, shown in axis views while it stands
    eng::Ref<eng::MeshRenderer> outline;  // the dashes of an away block (none for a Mechanism2)
    eng::Ref<eng::BoxCollider> solid;     // on while the block stands there

    // Whether the axis view's look is shown.
    bool ShowsApart() const { return apart_; }

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    void Show(bool apart, bool standing);
    eng::Color blockColor_, outlineColor_;
    bool apart_ = false, standing_ = false, known_ = false;
};

}  // namespace sanshi
