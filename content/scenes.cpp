#include "content/scenes.h"

#include "content/content_folder.h"
#include "content/level_loader.h"
#include "content/level_scene.h"
#include "content/screens/screens.h"
#include "content/screens/templates.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"

namespace sanshi {

namespace {

// What the game can still show when the start options ask for more than the content holds:
// level select, with the reason in the log.
StartOptions checkedStart(StartOptions options, int levelCount) {
    if (const std::string problem = checkContentFolder(options.contentDir); !problem.empty()) {
        // Level select (empty without levels) rather than a start screen that leads nowhere.
        eng::log::error(problem + "; opening level select");
        options.level = 0;
    }
    // One past the last level is the end screen; beyond it there is no scene to fade into.
    if (options.level > levelCount + 1) {
        eng::log::error("there is no level " + std::to_string(options.level) + " (levels 1 to " +
                        std::to_string(levelCount) + "); opening level select");
        options.level = 0;
    }
    return options;
}

}  // namespace

std::vector<eng::SceneBuilder> buildList(const StartOptions& given) {
    const int levelCount = shippedLevelCount(given.contentDir);
    // The levels before a gap or a file that cannot be read are played; what is left out is told.
    if (const std::string problem = levelListProblem(given.contentDir); !problem.empty()) eng::log::error(problem);
    const StartOptions options = checkedStart(given, levelCount);
    screens::RegisterUiTemplates();
    registerLevelAssets();
    // The hint pictures of each level ("Level n/k"), drawn from its recorded solution by
    // `sanshi --solution-pictures content/pictures`. Added on every call like the templates
    // above (a folder is kept once), so a cleared registry gets it back with the next list.
    eng::Assets::addPictureFolder(picturesFolder(options.contentDir));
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
