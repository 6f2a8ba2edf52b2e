// Assets by path: templates (registered builders), materials, sounds, sprites. Content registers
// what it provides at start-up; the game loads by its own asset paths ("InforPanel",
// "Sphere", "Choose_mat", "ChangeClip", "Level 3/1", ...). A missing asset returns empty and is
// reported in the log with its path.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace eng {

class Material;
class AudioClip;
class Texture;

class Assets {
public:
    static void registerPrefab(const std::string& path, Prefab prefab);
    static void registerMaterial(const std::string& path, std::shared_ptr<Material> m);
    static void registerClip(const std::string& path, std::shared_ptr<AudioClip> c);
    static void registerTexture(const std::string& path, std::shared_ptr<Texture> t);

    static const Prefab* loadPrefab(const std::string& path);
    static std::shared_ptr<Material> loadMaterial(const std::string& path);
    static std::shared_ptr<AudioClip> loadClip(const std::string& path);
    static std::shared_ptr<Texture> loadTexture(const std::string& path);
    // Folders holding picture files: a picture not registered is looked up as
    // <folder>/<asset path>.png (then .jpg), in the order the folders were added, decoded once and
    // kept until unloadUnused() finds it unused. A file that exists but cannot be decoded is
    // reported with its path and what is wrong with it.
    static void addPictureFolder(const std::string& folder);
    static const std::vector<std::string>& pictureFolders();

    // Quiet look-ups (no log line) for "is there one?" questions.
    static bool hasPrefab(const std::string& path);
    static bool hasMaterial(const std::string& path);
    static bool hasClip(const std::string& path);
    static bool hasTexture(const std::string& path);

    // Drops assets no longer referenced outside the registry's own lazily-made caches (pictures
    // read from files); registered assets stay.
    static void unloadUnused();
    static size_t cachedPictureCount();
    static void clear();  // tests: forgets registrations, cached pictures and picture folders
};

}  // namespace eng
