/*
 * Keeps one process-wide registry of assets by path and answers look-ups from it. Registered
 * content and pictures decoded from files live in separate maps, because unloadUnused() may drop
 * only the latter. loadTexture() tries registered textures, then decoded ones, then the picture
 * folders, and stores what it decodes for the next call. Failed loads are logged, while the
 * has...() queries stay quiet.
 */
#include "engine/assets/assets.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/render/image_io.h"
#include "engine/render/texture.h"

namespace eng {
namespace {
struct Registry {
    std::map<std::string, Prefab> prefabs;
    std::map<std::string, std::shared_ptr<Material>> materials;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    std::map<std::string, std::shared_ptr<Texture>> textures;
    std::map<std::string, std::shared_ptr<Texture>> fileTextures;  // decoded from picture folders
    std::vector<std::string> pictureFolders;
};
Registry& reg() {
    static Registry r;
    return r;
}
// Returns a copy of the entry, so the caller shares ownership; a miss is logged with its kind and
// gives an empty pointer.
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

// Registering a path again replaces the earlier entry, here and in the three functions below.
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
    // Points into the registry: other registrations leave it valid, but clear() ends it, and
    // registering the same path again changes the template it points to.
    return &it->second;
}
std::shared_ptr<Material> Assets::loadMaterial(const std::string& path) { return find(reg().materials, path, "material"); }
std::shared_ptr<AudioClip> Assets::loadClip(const std::string& path) { return find(reg().clips, path, "sound"); }
bool Assets::hasPrefab(const std::string& path) { return reg().prefabs.count(path) > 0; }
bool Assets::hasMaterial(const std::string& path) { return reg().materials.count(path) > 0; }
bool Assets::hasClip(const std::string& path) { return reg().clips.count(path) > 0; }

namespace {
// An asset path names a file below a picture folder, never one outside it.
bool safeAssetPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Whole segments are compared: "a/../b" is refused, while "a..b" is an ordinary name.
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

// The first match wins, with both extensions tried in one folder before the next folder; empty
// when there is none.
std::string pictureFile(const std::string& path) {
    if (!safeAssetPath(path)) return {};
    for (const std::string& folder : reg().pictureFolders)
        for (const char* ext : {".png", ".jpg"}) {
            std::string file = folder + "/" + path + ext;
            if (files::exists(file)) return file;
        }
    return {};
}
}  // namespace

std::shared_ptr<Texture> Assets::loadTexture(const std::string& path) {
    Registry& r = reg();
    if (auto it = r.textures.find(path); it != r.textures.end()) return it->second;
    if (auto it = r.fileTextures.find(path); it != r.fileTextures.end()) return it->second;
    std::string file = pictureFile(path);
    // Already known to be missing; find() is called for its log line and empty result.
    if (file.empty()) return find(r.textures, path, "picture");
    auto texture = readImage(file, path);  // a damaged file is reported there, by its path
    // A failed decode is not stored, so the next load reads the file again.
    if (texture) r.fileTextures[path] = texture;
    return texture;
}

// Checks only that a picture file exists, without decoding it, so loadTexture() can still return
// empty after a true here.
bool Assets::hasTexture(const std::string& path) {
    return reg().textures.count(path) > 0 || reg().fileTextures.count(path) > 0 || !pictureFile(path).empty();
}

void Assets::addPictureFolder(const std::string& folder) {
    auto& folders = reg().pictureFolders;
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
}

const std::vector<std::string>& Assets::pictureFolders() { return reg().pictureFolders; }

void Assets::unloadUnused() {
    // Registered assets are content: they stay. Decoded pictures go when only the cache holds them.
    std::erase_if(reg().fileTextures, [](const auto& kv) { return kv.second.use_count() == 1; });
}

size_t Assets::cachedPictureCount() { return reg().fileTextures.size(); }

// Pointers already handed out keep their materials, clips and textures alive; templates are owned
// by the registry and go with it.
void Assets::clear() { reg() = Registry{}; }

}  // namespace eng
