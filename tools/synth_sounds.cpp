// Writes the game's sound effects, as the game synthesises them in memory at start-up, to WAV
// files to listen to: synth_sounds OUTPUT_FOLDER (built on request: ninja synth_sounds).
#include <cstdio>
#include <string>

#include "content/sounds.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: synth_sounds OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
    for (const sanshi::GameSound& s : sanshi::gameSounds())
        if (!eng::writeWav(out + "/" + s.name + ".wav", eng::AudioClip(s.name, eng::Synth::kRate, sanshi::makeSound(s)))) {
            std::fprintf(stderr, "synth_sounds: cannot write %s/%s.wav\n", out.c_str(), s.name);
            return 1;
        }
    return 0;
}
