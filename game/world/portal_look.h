// How a portal shows whether it can start a passage now: lit, with a soft glow, while it can;
// dimmed, its glow off, while it cannot (something lies in line with it in this view, or its link
// is switched off or itself cannot be used). Presentation only: it reads the portal's state.
#pragma once

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/scene.h"

namespace eng {
class MeshRenderer;
}

namespace sanshi {

class Portal;

class PortalLook : public eng::Component {
public:
    // Lightness apart from the sky and the grass for every kind of colour vision, not hue alone.
    static constexpr eng::Color kUsableColor{0.16f, 0.5f, 0.92f, 1};
    static constexpr eng::Color kUnusableColor{0.62f, 0.62f, 0.64f, 1};
    static constexpr float kGlow = 0.2f;  // the flash toward white of a usable portal

    eng::Ref<Portal> portal;
    eng::Ref<eng::MeshRenderer> ring;

    // What the portal shows now.
    bool ShowsUsable() const { return shown_ == Shown::Usable; }

protected:
    void onUpdate() override;

private:
    enum class Shown { Unknown, Usable, Unusable };
    Shown shown_ = Shown::Unknown;
};

}  // namespace sanshi
