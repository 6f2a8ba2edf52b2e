#include "engine/assets/assets.h"

#include "engine/core/log.h"

namespace eng {
namespace {
struct Registry {
    std::map<std::string, Prefab> prefabs;
    std::map<std::string, std::shared_ptr<Material>> materials;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::map<std::string, std::shared_ptr<Texture>> textures;
};
Registry& reg() {
    static Registry r;
    return r;
}
template <class Map>
auto find(Map& m, const std::string& path, const char* kind) -> typename Map::mapped_type {
    auto it = m.find(path);
    if (it == m.end()) {
        log::error(std::string("Asset not found: ") + kind + " \"" + path + "\"");
        return {};
    }
    return it->second;
}
}  // namespace

void Assets::registerPrefab(const std::string& path, Prefab prefab) { reg().prefabs[path] = std::move(prefab); }
void Assets::registerMaterial(const std::string& path, std::shared_ptr<Material> m) { reg().materials[path] = std::move(m); }
void Assets::registerClip(const std::string& path, std::shared_ptr<AudioClip> c) { reg().clips[path] = std::move(c); }
void Assets::registerTexture(const std::string& path, std::shared_ptr<Texture> t) { reg().textures[path] = std::move(t); }

const Prefab* Assets::loadPrefab(const std::string& path) {
    auto it = reg().prefabs.find(path);
    if (it == reg().prefabs.end()) {
        log::error("Asset not found: template \"" + path + "\"");
        return nullptr;
    }
    return &it->second;
}
std::shared_ptr<Material> Assets::loadMaterial(const std::string& path) { return find(reg().materials, path, "material"); }
std::shared_ptr<AudioClip> Assets::loadClip(const std::string& path) { return find(reg().clips, path, "sound"); }
std::shared_ptr<Texture> Assets::loadTexture(const std::string& path) { return find(reg().textures, path, "picture"); }
bool Assets::hasPrefab(const std::string& path) { return reg().prefabs.count(path) > 0; }
bool Assets::hasTexture(const std::string& path) { return reg().textures.count(path) > 0; }

void Assets::unloadUnused() {
    // Registered assets are content: they stay. Nothing is cached beyond them yet.
}

void Assets::clear() { reg() = Registry{}; }

}  // namespace eng
