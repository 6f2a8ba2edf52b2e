#include "content/scenes.h"

#include <filesystem>

#include "content/level_loader.h"
#include "content/level_scene.h"
#include "content/screens/screens.h"
#include "content/screens/templates.h"
#include "engine/assets/assets.h"

namespace sanshi {

namespace {
// Levels ship as consecutive files 01.json, 02.json, ...; the first gap ends the list.
int shippedLevelCount() {
    int n = 0;
    while (n < 99 && std::filesystem::exists(levelFilePath(n + 1))) ++n;
    return n;
}
}  // namespace

std::vector<eng::SceneBuilder> buildList() {
    screens::RegisterUiTemplates();
    registerLevelAssets();
    // The hint pictures of each level ("Level n/k"), drawn from its recorded solution by
    // `sanshi --solution-pictures content/pictures`. Added on every call like the templates
    // above (a folder is kept once), so a cleared registry gets it back with the next list.
    eng::Assets::addPictureFolder(std::string(SANSHI_CONTENT_DIR) + "/pictures");
    const int levelCount = shippedLevelCount();
    std::vector<eng::SceneBuilder> list{
        [levelCount](eng::World& w) { screens::BuildStartScreen(w, levelCount); },
        [levelCount](eng::World& w) { screens::BuildLevelSelect(w, levelCount); },
    };
    for (int level = 1; level <= levelCount; ++level)
        list.push_back([level](eng::World& w) { buildLevelScene(w, level); });
    list.push_back(screens::BuildEndScreen);
    return list;
}

}  // namespace sanshi
