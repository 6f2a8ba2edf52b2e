/*
 * Clears, one call per subsystem, the static state that would otherwise carry over from one world
 * to the next in the same process.
 */
#include "engine/app/process_state.h"

#include "engine/assets/assets.h"
#include "engine/assets/late_assets.h"
#include "engine/core/log.h"
#include "engine/render/debug_draw.h"
#include "engine/scene/world.h"
#include "engine/ui/graphics.h"

namespace eng {

void resetProcessState() {
    Layers::reset();
    Assets::clear();
    LateAssets::setSource(nullptr);
    setFontMetrics(nullptr);
    debug::clearLines();
    World::forgetCurrent();
    log::setEcho(true);
}

}  // namespace eng
