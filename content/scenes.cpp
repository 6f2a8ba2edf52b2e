#include "content/scenes.h"

#include "content/screens/screens.h"
#include "content/screens/templates.h"

namespace sanshi {

// The levels join the list between level select and the end screen as they ship.
std::vector<eng::SceneBuilder> buildList() {
    screens::RegisterUiTemplates();
    constexpr int kLevelCount = 0;
    std::vector<eng::SceneBuilder> list{
        [](eng::World& w) { screens::BuildStartScreen(w, kLevelCount); },
        [](eng::World& w) { screens::BuildLevelSelect(w, kLevelCount); },
    };
    list.push_back(screens::BuildEndScreen);
    return list;
}

}  // namespace sanshi
