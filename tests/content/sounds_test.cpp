#include "content/sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/scene/world.h"

namespace {

// FNV-1a over the samples as little-endian 16-bit words, the bytes a WAV file holds.
std::uint64_t checksum(const std::vector<std::int16_t>& samples) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::int16_t v : samples) {
        const auto u = static_cast<std::uint16_t>(v);
        for (unsigned byte : {u & 0xffu, static_cast<unsigned>(u >> 8)}) h = (h ^ byte) * 0x100000001b3ull;
    }
    return h;
}

const sanshi::GameSound* findSound(const std::string& name) {
    for (const sanshi::GameSound& s : sanshi::gameSounds())
        if (name == s.name) return &s;
    return nullptr;
}

struct Clips : ::testing::Test {
    void SetUp() override { eng::Assets::clear(); }
    void TearDown() override { eng::Assets::clear(); }
};

}  // namespace

// The samples are the ones the game has always played: lengths and checksums of the WAV files
// the earlier build-time synthesis wrote, sample for sample.
TEST(GameSounds, AreTheSamplesThatShippedAsFiles) {
    const struct {
        const char* name;
        size_t frames;
        std::uint64_t sum;
    } shipped[] = {
        {"Button1", 17640, 0x32971ba17fee1c6bull},      {"Button2", 11025, 0x53c1dbfba02d6be4ull},
        {"ChangeClip", 48510, 0x8533f0c12f9475a8ull},   {"ChangeClipBack", 39690, 0xb23d9f2b3f0a0861ull},
        {"GateOpen", 44100, 0xbf3dbab139a7ba14ull},     {"GetScore", 26460, 0x77b6ffc2100aa4ebull},
        {"PlayerScale1", 132300, 0x46396bf4af133309ull}, {"PlayerScale2", 132300, 0xcf0b7d041742250full},
        {"Push", 30869, 0xd976f509db6997f8ull},         {"Sand", 39690, 0x3ebf49e96f510710ull},
        {"Win", 79380, 0x0e097cc6c26415aaull},
    };
    ASSERT_EQ(sanshi::gameSounds().size(), std::size(shipped));
    for (const auto& c : shipped) {
        const sanshi::GameSound* s = findSound(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        const std::vector<std::int16_t> samples = sanshi::makeSound(*s);
        EXPECT_EQ(samples.size(), c.frames) << c.name;
        EXPECT_EQ(eng::Synth::framesFor(s->seconds), c.frames) << c.name;
        EXPECT_EQ(checksum(samples), c.sum) << c.name;
    }
}

// Each sound the game loads is registered, sounds, and is long enough for the offset and speed
// it is played at.
TEST_F(Clips, EverySoundTheGameLoadsIsThereAndAudibleFromItsOffset) {
    struct Case {
        const char* name;
        float offset;
        float pitch;
    } cases[] = {
        {"ChangeClip", 0.22f, 2}, {"ChangeClipBack", 0.025f, 2}, {"Button1", 0.025f, 2}, {"GetScore", 0.025f, 1},
        {"PlayerScale1", 0.1f, 5}, {"PlayerScale2", 0.1f, 5},    {"Button2", 0.025f, 1}, {"GateOpen", 0, 1},
        {"Push", 0.1f, 1},        {"Sand", 0, 1},               {"Win", 0, 1},
    };
    EXPECT_EQ(sanshi::registerGameSounds(sanshi::SoundMaking::Now), static_cast<int>(std::size(cases)));
    std::vector<std::vector<std::int16_t>> seen;
    for (auto& c : cases) {
        ASSERT_TRUE(eng::Assets::hasClip(c.name)) << c.name;
        auto clip = eng::Assets::loadClip(c.name);
        ASSERT_TRUE(clip->made()) << c.name;
        EXPECT_EQ(clip->name, c.name);
        const auto from = static_cast<size_t>(c.offset * static_cast<float>(clip->sampleRate));
        ASSERT_LT(from, clip->samples.size()) << c.name;
        // What is heard lasts at least a tenth of a second at the playing speed...
        EXPECT_GT((clip->length() - c.offset) / c.pitch, 0.1f) << c.name;
        // ...and is not silence.
        double energy = 0;
        for (size_t i = from; i < clip->samples.size(); ++i) energy += std::abs(static_cast<double>(clip->samples[i]));
        EXPECT_GT(energy / static_cast<double>(clip->samples.size() - from), 500.0) << c.name;
        for (auto& other : seen) EXPECT_NE(other, clip->samples) << c.name << " duplicates another sound";
        seen.push_back(clip->samples);
    }
}

// Made on first use, a clip has its full length before any sample exists, and its samples are
// the same as those made at once.
TEST_F(Clips, MadeOnFirstUseKeepTheirLengthAndMakeTheSameSamples) {
    sanshi::registerGameSounds(sanshi::SoundMaking::OnFirstUse);
    std::map<std::string, std::shared_ptr<eng::AudioClip>> lazy;
    for (const sanshi::GameSound& s : sanshi::gameSounds()) {
        auto clip = eng::Assets::loadClip(s.name);
        ASSERT_TRUE(clip) << s.name;
        EXPECT_FALSE(clip->made()) << s.name;
        EXPECT_TRUE(clip->samples.empty()) << s.name;
        EXPECT_NEAR(clip->length(), s.seconds, 1.0 / eng::Synth::kRate) << s.name;
        lazy[s.name] = clip;
    }
    eng::Assets::clear();
    sanshi::registerGameSounds(sanshi::SoundMaking::Now);
    for (auto& [name, clip] : lazy) {
        const float before = clip->length();
        const std::vector<std::int16_t>& made = clip->pcm();
        EXPECT_TRUE(clip->made()) << name;
        EXPECT_EQ(made, eng::Assets::loadClip(name)->samples) << name;
        EXPECT_EQ(&made, &clip->pcm()) << name << ": made once";
        EXPECT_FLOAT_EQ(clip->length(), before) << name;
    }
}

// A run without a sounding backend plays a clip made on first use for its whole length and
// never makes its samples.
TEST_F(Clips, PlayedWithoutABackendThatSoundsStayUnmade) {
    sanshi::registerGameSounds(sanshi::SoundMaking::OnFirstUse);
    eng::World world;
    auto clip = eng::Assets::loadClip("GateOpen");  // 1 s long
    auto* src = world.createObject("speaker")->addComponent<eng::AudioSource>();
    src->clip = clip;
    src->play();
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 0.5f, 1e-3f);
    for (int i = 0; i < 31; ++i) world.step(1.0f / 60);
    EXPECT_FALSE(src->isPlaying());
    ASSERT_FALSE(world.system<eng::AudioSystem>().plays().empty());
    EXPECT_EQ(world.system<eng::AudioSystem>().plays().back().clip, "GateOpen");
    EXPECT_FALSE(clip->made());
}
