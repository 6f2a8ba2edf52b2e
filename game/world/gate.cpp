/*
 * Stays closed until the OpenGate message arrives, then turns the player's next entry into a
 * single Win message.
 */
#include "game/world/gate.h"

#include "engine/audio/audio.h"
#include "game/core/message_manager.h"

namespace sanshi {

void Gate::onCreate() {
    Prop::onCreate();
    MessageManager::BindAction(MsgKey::OpenGate, eng::Action<>(this, &Gate::OpenGate));
    if (eng::GameObject* e = effect.get()) e->setActive(false);
}

void Gate::OpenGate() {
    open = true;
    // Effect and sound are both optional: with either missing, the gate still opens.
    if (eng::GameObject* e = effect.get()) e->setActive(true);
    if (eng::AudioSource* s = sound.get()) s->play();
}

void Gate::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Player") || !open) return;
    open = false;  // a gate wins once
    MessageManager::Run(MsgKey::Win);
}

}  // namespace sanshi
