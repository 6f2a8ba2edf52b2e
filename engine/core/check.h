// A check of something the code relies on and a caller could break only by a programmer's
// mistake (an order, an invariant), as opposed to bad input, which is reported and survived. On
// in Debug and the sanitizer builds, where a broken check ends the program at once with the
// file, the line and why; compiled out of Release builds (NDEBUG).
#pragma once

namespace eng {

// Prints the failed check to stderr and aborts.
[[noreturn]] void checkFailed(const char* condition, const char* why, const char* file, int line);

}  // namespace eng

#ifdef NDEBUG
#define ENG_CHECK(condition, why) ((void)0)
#else
#define ENG_CHECK(condition, why) ((condition) ? (void)0 : ::eng::checkFailed(#condition, why, __FILE__, __LINE__))
#endif
