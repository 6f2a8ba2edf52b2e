/*
 * Writes one line for a broken check, then ends the program.
 */
#include "engine/core/check.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

void checkFailed(const char* condition, const char* why, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", file, line, why, condition);
    // abort() need not flush streams, so the message goes out first.
    std::fflush(stderr);
    std::abort();
}

}  // namespace eng
