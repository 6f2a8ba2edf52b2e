// What the build made for the game and both executables load at start-up: the synthesised
// sounds (registered as assets under their names) and the font subset.
#pragma once

#include <memory>
#include <string>

namespace eng {
class FontAtlas;
}

namespace sanshi {

// Registers every sound of the build's sound folder; returns how many.
int loadBuiltSounds();
// The font subset made by the build, else the whole system font it was cut from; empty when
// neither can be read. Its metrics are installed for UI layout, so headless runs lay text out
// exactly as the window does.
std::shared_ptr<eng::FontAtlas> loadBuiltFont();

}  // namespace sanshi
