// The game's sound effects, synthesised in memory from tones and noise when the game starts,
// and registered as assets under their names ("ChangeClip", "Button1", ...).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Synth;
}

namespace sanshi {

struct GameSound {
    const char* name;
    double seconds;  // length of the clip
    void (*compose)(eng::Synth&);
};

// Every sound the game plays, in a fixed order.
const std::vector<GameSound>& gameSounds();
// The samples of one sound, made now.
std::vector<std::int16_t> makeSound(const GameSound& sound);

enum class SoundMaking {
    Now,         // every clip is made before this returns: a game that sounds
    OnFirstUse,  // each clip is made when a backend first reads its samples: a run that plays
                 // nothing aloud never makes them
};
// Registers every sound of gameSounds() as an asset; returns how many.
int registerGameSounds(SoundMaking when);

}  // namespace sanshi
