/*
 * Asks the portal each frame whether it is usable and recolours the ring only when the answer
 * changes.
 */
#include "game/world/portal_look.h"

#include "engine/render/material.h"
#include "game/world/portal.h"

namespace sanshi {

void PortalLook::onUpdate() {
    const Portal* p = portal.get();
    eng::MeshRenderer* r = ring.get();
    if (!p || !r) return;
    const Shown now = p->UsableNow() ? Shown::Usable : Shown::Unusable;
    // Unknown matches neither answer, so the first update that finds both portal and ring paints.
    if (now == shown_) return;
    shown_ = now;
    eng::Material& m = r->material();
    const bool usable = now == Shown::Usable;
    m.setColor(usable ? kUsableColor : kUnusableColor);
    m.setFloat(eng::material::kFlash, usable ? kGlow : 0.0f);
    m.setColor(eng::material::kFlashColor, eng::Color::white());
}

}  // namespace sanshi
