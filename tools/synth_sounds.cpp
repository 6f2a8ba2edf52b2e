// Writes the game's sound effects as WAV files, synthesised from tones and noise, so that no
// recorded audio is shipped. Run by the build: synth_sounds OUTPUT_FOLDER
//
// Several sounds are played faster than written (the game sets the pitch), so they are
// composed low and slow: "PlayerScale1"/"PlayerScale2" play at 5x, "ChangeClip",
// "ChangeClipBack" and "Button1" at 2x, each from a small offset into the clip.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/wav.h"

namespace {

constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

struct Synth {
    std::vector<double> s;
    explicit Synth(double seconds) : s(static_cast<size_t>(seconds * kRate), 0.0) {}
    double t(size_t i) const { return static_cast<double>(i) / kRate; }

    // A tone whose frequency glides from f0 to f1 between `start` and `start + len`, shaped by
    // a quick attack and an exponential decay.
    void tone(double start, double len, double f0, double f1, double gain, double decay, double harmonics = 0.25) {
        double phase = 0;
        const size_t a = static_cast<size_t>(start * kRate), n = static_cast<size_t>(len * kRate);
        for (size_t k = 0; k < n && a + k < s.size(); ++k) {
            const double x = static_cast<double>(k) / static_cast<double>(n);
            const double f = f0 * std::pow(f1 / f0, x);
            phase += kTau * f / kRate;
            const double env =
                std::min(1.0, static_cast<double>(k) / (0.004 * kRate)) * std::exp(-decay * x) * (1 - x * x * x);
            s[a + k] += gain * env *
                        (std::sin(phase) + harmonics * std::sin(2 * phase) + harmonics * 0.4 * std::sin(3 * phase));
        }
    }

    // Noise through a one-pole low-pass whose cut-off glides; `grain` adds crackle.
    void noise(double start, double len, double cut0, double cut1, double gain, double decay, double grain = 0) {
        unsigned seed = 12345u;
        auto rnd = [&] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<double>(seed >> 8) / 16777216.0 * 2 - 1;
        };
        double y = 0;
        const size_t a = static_cast<size_t>(start * kRate), n = static_cast<size_t>(len * kRate);
        for (size_t k = 0; k < n && a + k < s.size(); ++k) {
            const double x = static_cast<double>(k) / static_cast<double>(n);
            const double cut = cut0 * std::pow(cut1 / cut0, x);
            const double alpha = 1 - std::exp(-kTau * cut / kRate);
            double v = rnd();
            if (grain > 0 && rnd() > 1 - grain) v *= 2.5;  // a crackle
            y += alpha * (v - y);
            const double env = std::min(1.0, static_cast<double>(k) / (0.01 * kRate)) * std::exp(-decay * x) * (1 - x);
            s[a + k] += gain * env * y;
        }
    }

    eng::AudioClip clip(const std::string& name, double peak = 0.6) const {
        double m = 1e-9;
        for (double v : s) m = std::max(m, std::abs(v));
        eng::AudioClip c(name, kRate, {});
        c.samples.reserve(s.size());
        for (double v : s) c.samples.push_back(static_cast<std::int16_t>(std::lround(v / m * peak * 32767)));
        return c;
    }
};

// Equal-tempered note: 0 = A4 (440 Hz).
double note(int semitones) {
    return 440.0 * std::pow(2.0, semitones / 12.0);
}

std::vector<std::pair<std::string, std::function<Synth()>>> sounds() {
    return {
        {"ChangeClip",
         [] {  // the view turns: an airy rise (heard from 0.22 s at double speed)
             Synth x(1.1);
             x.noise(0.0, 1.1, 300, 2400, 0.5, 1.5);
             x.tone(0.2, 0.85, 220, 520, 0.45, 2.0, 0.1);
             return x;
         }},
        {"ChangeClipBack",
         [] {  // back to the oblique view: the same air, falling
             Synth x(0.9);
             x.noise(0.0, 0.9, 2400, 300, 0.5, 1.8);
             x.tone(0.02, 0.85, 520, 220, 0.45, 2.0, 0.1);
             return x;
         }},
        {"Button1",
         [] {  // a tap on a block: a soft wooden pluck (an octave up in play)
             Synth x(0.4);
             x.tone(0.02, 0.35, note(0), note(0) * 0.98, 0.8, 7, 0.35);
             x.noise(0.02, 0.05, 1800, 600, 0.25, 4);
             return x;
         }},
        {"Button2",
         [] {  // a menu button: a rounder pop
             Synth x(0.25);
             x.tone(0.02, 0.2, note(7), note(5), 0.8, 9, 0.15);
             return x;
         }},
        {"GetScore",
         [] {  // a coin: two bright bell notes
             Synth x(0.6);
             x.tone(0.02, 0.25, note(14), note(14), 0.6, 5, 0.5);
             x.tone(0.1, 0.5, note(19), note(19), 0.7, 5, 0.5);
             return x;
         }},
        {"PlayerScale1",
         [] {  // shrinking into a portal: a falling glide (5x in play)
             Synth x(3.0);
             x.tone(0.1, 2.8, 320, 110, 0.8, 1.2, 0.2);
             return x;
         }},
        {"PlayerScale2",
         [] {  // growing out of a portal: a rising glide (5x in play)
             Synth x(3.0);
             x.tone(0.1, 2.8, 110, 320, 0.8, 1.2, 0.2);
             return x;
         }},
        {"GateOpen",
         [] {  // the gate opens: a rising major arpeggio over a low thump
             Synth x(1.0);
             x.tone(0.0, 0.3, 90, 60, 0.5, 6, 0.1);
             const int steps[] = {3, 7, 10, 15};
             for (int i = 0; i < 4; ++i) x.tone(0.05 + 0.11 * i, 0.6, note(steps[i]), note(steps[i]), 0.4, 4, 0.3);
             return x;
         }},
        {"Push",
         [] {  // a stone pushed: a low scrape and a thud (played from 0.1 s)
             Synth x(0.7);
             x.noise(0.0, 0.6, 700, 250, 0.7, 2.5, 0.02);
             x.tone(0.08, 0.35, 95, 60, 0.6, 6, 0.2);
             return x;
         }},
        {"Sand",
         [] {  // sand crumbles: a trickle of grains
             Synth x(0.9);
             x.noise(0.0, 0.9, 3000, 900, 0.6, 2.2, 0.08);
             return x;
         }},
        {"Win",
         [] {  // the level is won: arpeggio and a held chord
             Synth x(1.8);
             const int steps[] = {3, 7, 10, 15};
             for (int i = 0; i < 4; ++i) x.tone(0.1 * i, 0.5, note(steps[i]), note(steps[i]), 0.4, 4, 0.3);
             for (int s : {3, 7, 10}) x.tone(0.45, 1.3, note(s), note(s), 0.3, 2.5, 0.2);
             return x;
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: synth_sounds OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
    for (auto& [name, make] : sounds())
        if (!eng::writeWav(out + "/" + name + ".wav", make().clip(name))) {
            std::fprintf(stderr, "synth_sounds: cannot write %s/%s.wav\n", out.c_str(), name.c_str());
            return 1;
        }
    return 0;
}
