/*
 * Swaps a block's mesh as the view changes: the three axis-view messages show the plain one, the
 * return to the oblique view the shaded one. The bindings are made on creation and taken back on
 * destruction with the same pairs of key and method.
 */
#include "game/world/baked_shade.h"

#include "game/core/message_manager.h"

namespace sanshi {

void BakedShade::onCreate() {
    MessageManager::BindAction(MsgKey::MoveToRight, eng::Action<>(this, &BakedShade::ShowPlain));
    MessageManager::BindAction(MsgKey::MoveToForward, eng::Action<>(this, &BakedShade::ShowPlain));
    MessageManager::BindAction(MsgKey::MoveToUp, eng::Action<>(this, &BakedShade::ShowPlain));
    MessageManager::BindAction(MsgKey::MoveToOrig, eng::Action<>(this, &BakedShade::ShowShaded));
}

void BakedShade::onDestroy() {
    MessageManager::Remove(MsgKey::MoveToRight, eng::Action<>(this, &BakedShade::ShowPlain));
    MessageManager::Remove(MsgKey::MoveToForward, eng::Action<>(this, &BakedShade::ShowPlain));
    MessageManager::Remove(MsgKey::MoveToUp, eng::Action<>(this, &BakedShade::ShowPlain));
    MessageManager::Remove(MsgKey::MoveToOrig, eng::Action<>(this, &BakedShade::ShowShaded));
}

void BakedShade::ShowPlain() {
    Show(plain);
}

void BakedShade::ShowShaded() {
    Show(shaded);
}

void BakedShade::Show(const eng::MeshPtr& mesh) {
    // A renderer that is gone or a mesh that was not set leaves the present look unchanged.
    if (eng::MeshRenderer* r = renderer.get(); r && mesh) r->mesh = mesh;
}

}  // namespace sanshi
