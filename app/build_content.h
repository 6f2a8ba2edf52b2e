// What the game and both executables set up at start-up: the sounds, synthesised in memory and
// registered as assets under their names, and the content folder's font subset.
#pragma once

#include <memory>
#include <string>

#include "content/sounds.h"

namespace eng {
class ClipMaker;
class FontAtlas;
}

namespace sanshi {

// Registers every sound of the game, made now or on first use; returns how many.
int makeGameSounds(SoundMaking when);
// Registers every sound of the game, to be made by the maker returned once it is started (a
// game that sounds starts it after its first frame is shown).
std::unique_ptr<eng::ClipMaker> makeGameSoundsLater();
// The content folder's font subset; empty when it cannot be read. Its metrics are installed
// for UI layout, so headless runs lay text out exactly as the window does.
std::shared_ptr<eng::FontAtlas> loadBuiltFont(const std::string& contentDir);

}  // namespace sanshi
