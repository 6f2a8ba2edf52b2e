// Sound synthesis from tones and noise: the game's sound effects are made from these in memory
// when it starts, so that no recorded audio is shipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// A mono buffer of `seconds` at kRate, built up by adding tones and noise, then normalised to
// 16-bit samples. The same calls give the same samples on every run.
class Synth {
public:
    static constexpr int kRate = 44100;

    explicit Synth(double seconds);

    // A tone whose frequency glides from f0 to f1 between `start` and `start + len`, shaped by
    // a quick attack and an exponential decay; `harmonics` weighs the second and third partials.
    void tone(double start, double len, double f0, double f1, double gain, double decay, double harmonics = 0.25);
    // Noise through a one-pole low-pass whose cut-off glides from cut0 to cut1; `grain` adds
    // crackle (the share of samples made louder).
    void noise(double start, double len, double cut0, double cut1, double gain, double decay, double grain = 0);

    // How many samples a buffer of `seconds` holds.
    static size_t framesFor(double seconds) { return static_cast<size_t>(seconds * kRate); }
    size_t frames() const { return s_.size(); }
    // Scaled so that the loudest sample reaches `peak` of full scale.
    std::vector<std::int16_t> samples(double peak = 0.6) const;

private:
    std::vector<double> s_;
};

// Equal-tempered note: 0 = A4 (440 Hz).
double note(int semitones);

}  // namespace eng
