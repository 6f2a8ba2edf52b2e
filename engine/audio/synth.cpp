/*
 * Sums gliding tones and filtered noise into one buffer of doubles, which samples then scales to
 * 16-bit. Overlapping sounds add up, and only their relative gains matter, because the scaling
 * divides by the loudest value. Whatever runs past the end of the buffer is cut off.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr double kTau = 6.283185307179586;
}

Synth::Synth(double seconds) : s_(framesFor(seconds), 0.0) {}

void Synth::tone(double start, double len, double f0, double f1, double gain, double decay, double harmonics) {
    double phase = 0;
    const size_t a = static_cast<size_t>(start * kRate), n = static_cast<size_t>(len * kRate);
    for (size_t k = 0; k < n && a + k < s_.size(); ++k) {
        const double x = static_cast<double>(k) / static_cast<double>(n);
        // The glide is geometric, so equal times cover equal musical intervals: 220 to 880 passes
        // 440 halfway. Both ends must be nonzero and of the same sign.
        const double f = f0 * std::pow(f1 / f0, x);
        // Summed per sample, since the frequency keeps changing and the wave must stay continuous.
        phase += kTau * f / kRate;
        const double env =
            std::min(1.0, static_cast<double>(k) / (0.004 * kRate)) * std::exp(-decay * x) * (1 - x * x * x);
        s_[a + k] += gain * env *
                     (std::sin(phase) + harmonics * std::sin(2 * phase) + harmonics * 0.4 * std::sin(3 * phase));
    }
}

void Synth::noise(double start, double len, double cut0, double cut1, double gain, double decay, double grain) {
    // Every call restarts the same sequence, which keeps the output repeatable.
    unsigned seed = 12345u;
    auto rnd = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 16777216.0 * 2 - 1;
    };
    double y = 0;
    const size_t a = static_cast<size_t>(start * kRate), n = static_cast<size_t>(len * kRate);
    for (size_t k = 0; k < n && a + k < s_.size(); ++k) {
        const double x = static_cast<double>(k) / static_cast<double>(n);
        const double cut = cut0 * std::pow(cut1 / cut0, x);
        const double alpha = 1 - std::exp(-kTau * cut / kRate);
        double v = rnd();
        if (grain > 0 && rnd() > 1 - grain) v *= 2.5;  // a crackle
        y += alpha * (v - y);
        const double env = std::min(1.0, static_cast<double>(k) / (0.01 * kRate)) * std::exp(-decay * x) * (1 - x);
        s_[a + k] += gain * env * y;
    }
}

std::vector<std::int16_t> Synth::samples(double peak) const {
    // This floor keeps a silent buffer from dividing by zero. At peak 0.6 the loudest sample
    // becomes 19660 in magnitude.
    double m = 1e-9;
    for (double v : s_) m = std::max(m, std::abs(v));
    std::vector<std::int16_t> out;
    out.reserve(s_.size());
    for (double v : s_) out.push_back(static_cast<std::int16_t>(std::lround(v / m * peak * 32767)));
    return out;
}

double note(int semitones) {
    return 440.0 * std::pow(2.0, semitones / 12.0);
}

}  // namespace eng
