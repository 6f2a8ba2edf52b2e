#include "game/ui/tutorial.h"

#include "game/core/message_manager.h"

namespace sanshi {

namespace {
void SetActive(const eng::Ref<eng::GameObject>& o, bool on) {
    if (eng::GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

void Tutorial::onCreate() {
    MessageManager::BindAction(MsgKey::OpenGate, eng::Action<>(this, &Tutorial::OpenGate));
    MessageManager::BindAction(MsgKey::ClickForward, eng::Action<>(this, &Tutorial::TutEnd));
    MessageManager::BindAction(MsgKey::ClickRight, eng::Action<>(this, &Tutorial::TutEnd));
    MessageManager::BindAction(MsgKey::ClickUp, eng::Action<>(this, &Tutorial::TutEnd));
}

// A lone line teaches an idea that is played in the axis views and after the gate opens (the
// top view's heights, trees in the picture, the landing on 还原): it stays to be read there.
bool Tutorial::Lone() const {
    return !step2.get();
}

void Tutorial::OpenGate() {
    if (Lone()) return;
    SetActive(step1, false);
    SetActive(step2, true);
}

void Tutorial::TutEnd() {
    if (Lone()) return;
    SetActive(step1, false);
    SetActive(step2, false);
}

}  // namespace sanshi
