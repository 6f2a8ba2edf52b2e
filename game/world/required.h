// Content errors the game lets fail: a piece whose scene object lacks a component it
// needs (a garage without its mechanism, a sand tile without its crumbling). The step that needs
// the missing piece raises, which ends only that hook or routine step; the engine logs it.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/ref.h"

namespace sanshi {

template <class T>
T& Required(T* p, const char* what) {
    if (!p) throw std::runtime_error(std::string("missing ") + what);
    return *p;
}

template <class T>
T& Required(const eng::Ref<T>& r, const char* what) {
    return Required(r.get(), what);
}

}  // namespace sanshi
