/*
 * Switches a garage's mechanism on when a stone enters its trigger and off when one is pushed out;
 * the character and the garage are looked up once, on creation.
 */
#include "game/world/garage.h"

#include "engine/physics/physics.h"
#include "game/player/player_controller.h"
#include "game/world/can_move_block.h"
#include "game/world/required.h"

namespace sanshi {

Garage::Garage() {
    maxXZ = 50;
    maxY = 50;
}

void GaragerTrgiger::onCreate() {
    player = world().findObjectOfType<PlayerController>();
    garage = gameObject().getComponentInParent<Garage>();
}

void GaragerTrgiger::onTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().compareTag("Stone")) return;
    // Counts only during a push or a fall, so a stone merely carried in by a view change switches
    // nothing.
    if (!player || (!player->pushCoroutine.isSet() && !player->stoneFalling)) return;
    Required(Required(garage, "garage above its trigger").mechanism, "garage mechanism").TriggerOn();
    // Remembers the block now underneath, onto which a later return from an axis view may set the
    // stone.
    Required(other.gameObject().getComponent<CanMoveBlock>(), "stone riding component").FindStander();
}

// A stone that leaves while merely falling, or while no push is recorded, switches nothing.
void GaragerTrgiger::onTriggerExit(eng::Collider& other) {
    if (!other.gameObject().compareTag("Stone") || !player || !player->pushCoroutine.isSet()) return;
    Required(Required(garage, "garage above its trigger").mechanism, "garage mechanism").TriggerOff();
}

}  // namespace sanshi
