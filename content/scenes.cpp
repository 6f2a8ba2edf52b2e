#include "content/scenes.h"

#include "content/content_folder.h"
#include "content/level_loader.h"
#include "content/level_scene.h"
#include "content/screens/screens.h"
#include "content/screens/templates.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"

namespace sanshi {

std::vector<eng::SceneBuilder> buildList(const StartOptions& given) {
    StartOptions options = given;
    if (const std::string problem = checkContentFolder(options.contentDir); !problem.empty()) {
        // What is left of the game is still shown, with the reason in the log: level select
        // (empty without levels) rather than a start screen that leads nowhere.
        eng::log::error(problem + "; opening level select");
        options.level = 0;
    }
    screens::RegisterUiTemplates();
    registerLevelAssets();
    // The hint pictures of each level ("Level n/k"), drawn from its recorded solution by
    // `sanshi --solution-pictures content/pictures`.
    eng::Assets::addPictureFolder(picturesFolder(options.contentDir));
    const int levelCount = shippedLevelCount(options.contentDir);
    std::vector<eng::SceneBuilder> list{
        [levelCount, options](eng::World& w) { screens::BuildStartScreen(w, levelCount, options); },
        [levelCount](eng::World& w) { screens::BuildLevelSelect(w, levelCount); },
    };
    for (int level = 1; level <= levelCount; ++level) {
        const std::string file = levelFilePath(options.contentDir, level);
        list.push_back([file](eng::World& w) { buildLevelScene(w, file); });
    }
    list.push_back(screens::BuildEndScreen);
    return list;
}

}  // namespace sanshi
