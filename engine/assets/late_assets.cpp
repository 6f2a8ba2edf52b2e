/*
 * Passes questions about late folders to the one installed source, and answers Here while none is
 * set.
 */
#include "engine/assets/late_assets.h"

namespace eng {
namespace {
std::unique_ptr<LateAssetSource>& source() {
    // Built on first call, so other static initialisers can already use it.
    static std::unique_ptr<LateAssetSource> s;
    return s;
}
}  // namespace

LateState LateAssets::request(const std::string& folder) {
    return source() ? source()->request(folder) : LateState::Here;
}

LateState LateAssets::state(const std::string& folder) {
    return source() ? source()->state(folder) : LateState::Here;
}

void LateAssets::setSource(std::unique_ptr<LateAssetSource> s) {
    source() = std::move(s);
}

}  // namespace eng
