#include "content/scenes.h"

namespace sanshi {

// The screens and levels replace these as they are built.
std::vector<eng::SceneBuilder> buildList() {
    return {
        [](eng::World& w) { w.createObject("StartScreen"); },
        [](eng::World& w) { w.createObject("LevelSelect"); },
    };
}

}  // namespace sanshi
