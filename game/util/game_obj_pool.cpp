/*
 * Hands out scene objects by template name and takes them back for reuse. Being switched off is
 * the only mark of a free instance, so a pooled object that other code switches off can be handed
 * out again too. Entries whose object is gone are removed during the search for a free one.
 */
#include "game/util/game_obj_pool.h"

#include <stdexcept>

#include "engine/scene/world.h"

namespace sanshi {

eng::GameObject* GameObjPool::Instantiate(const eng::Prefab& obj) {
    eng::World* world = eng::World::current();
    if (!world) throw std::logic_error("GameObjPool: no world to create '" + obj.name + "' in");
    return world->instantiate(obj);
}

eng::GameObject* GameObjPool::TakeFree(std::vector<eng::Ref<eng::GameObject>>& list) {
    for (auto it = list.begin(); it != list.end();) {
        eng::GameObject* o = it->get();
        // An instance already marked for destruction at the end of this frame is as good as gone.
        if (!o || o->destroyPending()) {
            it = list.erase(it);
            continue;
        }
        if (!o->activeSelf()) return o;
        ++it;
    }
    return nullptr;
}

eng::GameObject* GameObjPool::GetGameObject(const eng::Prefab& obj, bool fromPool) {
    if (!fromPool) return Instantiate(obj);
    auto entry = objs.find(obj.name);
    if (entry == objs.end()) {
        // Created before the entry is added, so a creation that throws leaves no empty list
        // behind.
        eng::GameObject* made = Instantiate(obj);
        objs.emplace(obj.name, std::vector<eng::Ref<eng::GameObject>>{made});
        return made;
    }
    if (eng::GameObject* free = TakeFree(entry->second)) {
        free->setActive(true);
        return free;
    }
    eng::GameObject* made = Instantiate(obj);
    entry->second.emplace_back(made);
    return made;
}

void GameObjPool::Destroyobject(eng::GameObject* obj) {
    if (!obj || !obj->alive()) return;
    // The instance's name is the only way back to its list: "Stone(Clone)" gives the key "Stone",
    // and a name without a list means destruction.
    std::string key = obj->name();
    static constexpr std::string_view clone = "(Clone)";
    for (size_t at = key.find(clone); at != std::string::npos; at = key.find(clone, at)) key.erase(at, clone.size());
    if (!objs.contains(key)) {
        obj->world().destroy(obj);
        return;
    }
    obj->setActive(false);
    obj->transform().setParent(nullptr);
}

void GameObjPool::Clear() {
    objs.clear();
}

}  // namespace sanshi
