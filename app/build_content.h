// What the build put in the content folder for the game and both executables to load at
// start-up: the synthesised sounds (registered as assets under their names) and the font subset.
#pragma once

#include <memory>
#include <string>

namespace eng {
class FontAtlas;
}

namespace sanshi {

// Registers every sound of the content folder's sounds/; returns how many.
int loadBuiltSounds(const std::string& contentDir);
// The content folder's font subset; empty when it cannot be read. Its metrics are installed
// for UI layout, so headless runs lay text out exactly as the window does.
std::shared_ptr<eng::FontAtlas> loadBuiltFont(const std::string& contentDir);

}  // namespace sanshi
