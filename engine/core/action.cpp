/*
 * Hands out increasing numbers from 1, giving each lambda-made callback its own identity.
 */
#include "engine/core/action.h"

namespace eng::detail {
std::uint64_t nextCallbackToken() {
    static std::uint64_t next = 1;
    return next++;
}
}  // namespace eng::detail
