// A process-wide pool of scene objects made from templates, keyed by the template's name.
// Instances given back with Destroyobject are switched off and reused by the next request for
// their template; instances the platform destroyed meanwhile are dropped when met.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace sanshi {

class GameObjPool {
public:
    GameObjPool() = default;

    // A fresh instance (not recorded) unless fromPool; otherwise a switched-off instance of the
    // template switched back on and returned as it was, or a new recorded one.
    static eng::GameObject* GetGameObject(const eng::Prefab& obj, bool fromPool);
    // Switches a pooled instance off and makes it a root object; anything else is destroyed.
    static void Destroyobject(eng::GameObject* obj);

    // For tests: forgets every recorded instance (the game itself never clears the pool).
    static void Clear();

private:
    static eng::GameObject* Instantiate(const eng::Prefab& obj);
    // Removes dead entries as it walks; the first switched-off instance, or nullptr.
    static eng::GameObject* TakeFree(std::vector<eng::Ref<eng::GameObject>>& list);

    static inline std::map<std::string, std::vector<eng::Ref<eng::GameObject>>, std::less<>> objs;
};

}  // namespace sanshi
