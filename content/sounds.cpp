// Several sounds are played faster than written (the game sets the pitch), so they are composed
// low and slow: "PlayerScale1"/"PlayerScale2" play at 5x, "ChangeClip", "ChangeClipBack" and
// "Button1" at 2x, each from a small offset into the clip.
#include "content/sounds.h"

#include <memory>

#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/audio/synth.h"

namespace sanshi {

using eng::note;
using eng::Synth;

const std::vector<GameSound>& gameSounds() {
    static const std::vector<GameSound> sounds = {
        {"ChangeClip", 1.1,
         [](Synth& x) {  // the view turns: an airy rise (heard from 0.22 s at double speed)
             x.noise(0.0, 1.1, 300, 2400, 0.5, 1.5);
             x.tone(0.2, 0.85, 220, 520, 0.45, 2.0, 0.1);
         }},
        {"ChangeClipBack", 0.9,
         [](Synth& x) {  // back to the oblique view: the same air, falling
             x.noise(0.0, 0.9, 2400, 300, 0.5, 1.8);
             x.tone(0.02, 0.85, 520, 220, 0.45, 2.0, 0.1);
         }},
        {"Button1", 0.4,
         [](Synth& x) {  // a tap on a block: a soft wooden pluck (an octave up in play)
             x.tone(0.02, 0.35, note(0), note(0) * 0.98, 0.8, 7, 0.35);
             x.noise(0.02, 0.05, 1800, 600, 0.25, 4);
         }},
        {"Button2", 0.25,
         [](Synth& x) {  // a menu button: a rounder pop
             x.tone(0.02, 0.2, note(7), note(5), 0.8, 9, 0.15);
         }},
        {"GetScore", 0.6,
         [](Synth& x) {  // a coin: two bright bell notes
             x.tone(0.02, 0.25, note(14), note(14), 0.6, 5, 0.5);
             x.tone(0.1, 0.5, note(19), note(19), 0.7, 5, 0.5);
         }},
        {"PlayerScale1", 3.0,
         [](Synth& x) {  // shrinking into a portal: a falling glide (5x in play)
             x.tone(0.1, 2.8, 320, 110, 0.8, 1.2, 0.2);
         }},
        {"PlayerScale2", 3.0,
         [](Synth& x) {  // growing out of a portal: a rising glide (5x in play)
             x.tone(0.1, 2.8, 110, 320, 0.8, 1.2, 0.2);
         }},
        {"GateOpen", 1.0,
         [](Synth& x) {  // the gate opens: a rising major arpeggio over a low thump
             x.tone(0.0, 0.3, 90, 60, 0.5, 6, 0.1);
             const int steps[] = {3, 7, 10, 15};
             for (int i = 0; i < 4; ++i) x.tone(0.05 + 0.11 * i, 0.6, note(steps[i]), note(steps[i]), 0.4, 4, 0.3);
         }},
        {"Push", 0.7,
         [](Synth& x) {  // a stone pushed: a low scrape and a thud (played from 0.1 s)
             x.noise(0.0, 0.6, 700, 250, 0.7, 2.5, 0.02);
             x.tone(0.08, 0.35, 95, 60, 0.6, 6, 0.2);
         }},
        {"Sand", 0.9,
         [](Synth& x) {  // sand crumbles: a trickle of grains
             x.noise(0.0, 0.9, 3000, 900, 0.6, 2.2, 0.08);
         }},
        {"Win", 1.8,
         [](Synth& x) {  // the level is won: arpeggio and a held chord
             const int steps[] = {3, 7, 10, 15};
             for (int i = 0; i < 4; ++i) x.tone(0.1 * i, 0.5, note(steps[i]), note(steps[i]), 0.4, 4, 0.3);
             for (int s : {3, 7, 10}) x.tone(0.45, 1.3, note(s), note(s), 0.3, 2.5, 0.2);
         }},
    };
    return sounds;
}

std::vector<std::int16_t> makeSound(const GameSound& sound) {
    Synth x(sound.seconds);
    sound.compose(x);
    return x.samples();
}

int registerGameSounds(SoundMaking when) {
    for (const GameSound& s : gameSounds()) {
        const size_t frames = Synth::framesFor(s.seconds);
        auto clip = std::make_shared<eng::AudioClip>(s.name, Synth::kRate, frames, [&s] { return makeSound(s); });
        if (when == SoundMaking::Now) clip->pcm();
        eng::Assets::registerClip(s.name, std::move(clip));
    }
    return static_cast<int>(gameSounds().size());
}

}  // namespace sanshi
