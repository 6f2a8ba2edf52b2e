/*
 * Writes small sound files into temporary folders and reads them back, to check that clips survive
 * the trip, that unreadable files give no clip and one error each, and that a whole folder can be
 * loaded into Assets. Each test works in a folder of its own from tempFolder. The folder test also
 * clears Assets before and after, because registered clips are static state.
 */
#include "engine/audio/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/log.h"

using namespace eng;

namespace {

// Empties and recreates the folder, so leftovers from an earlier run cannot be counted. Each test
// needs a different name, or one would delete another's files.
std::string tempFolder(const char* name) {
    auto p = std::filesystem::temp_directory_path() / (std::string("sanshi_wav_") + name);
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

}  // namespace

TEST(Wav, WrittenClipsReadBackSampleForSample) {
    const std::string dir = tempFolder("roundtrip");
    // Includes both ends of the 16-bit range, where a wrong sign or a scaling step would show.
    AudioClip clip("Tone", 22050, {0, 1000, -1000, 32767, -32768, 7});
    ASSERT_TRUE(writeWav(dir + "/Tone.wav", clip));
    auto back = readWav(dir + "/Tone.wav", "Tone");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sampleRate, 22050);
    EXPECT_EQ(back->samples, clip.samples);
    EXPECT_EQ(back->name, "Tone");
}

TEST(Wav, DamagedOrForeignFilesAreReportedAndNotLoaded) {
    const std::string dir = tempFolder("bad");
    // The temporary stream is closed at the end of the statement, so the text is on disk before it
    // is read.
    std::ofstream(dir + "/Text.wav") << "not a sound at all";
    AudioClip clip("Cut", 8000, std::vector<std::int16_t>(100, 5));
    ASSERT_TRUE(writeWav(dir + "/Cut.wav", clip));
    // 100 samples need 200 bytes of data, more than the 60 bytes left in the whole file.
    std::filesystem::resize_file(dir + "/Cut.wav", 60);  // the data chunk now runs past the end
    log::Capture logs;
    EXPECT_FALSE(readWav(dir + "/Text.wav", "Text"));
    EXPECT_FALSE(readWav(dir + "/Cut.wav", "Cut"));
    EXPECT_FALSE(readWav(dir + "/Missing.wav", "Missing"));
    EXPECT_EQ(logs.count(log::Level::Error), 3u);
    EXPECT_TRUE(logs.contains("Text.wav"));
}

TEST(Wav, FolderLoaderRegistersEachSoundUnderItsName) {
    Assets::clear();
    const std::string dir = tempFolder("folder");
    // The clip's own name "x" differs from the file name, so the lookup below shows that the name
    // comes from the file.
    ASSERT_TRUE(writeWav(dir + "/ChangeClip.wav", AudioClip("x", 8000, {1, 2, 3})));
    ASSERT_TRUE(writeWav(dir + "/Button2.wav", AudioClip("y", 8000, {4})));
    std::ofstream(dir + "/notes.txt") << "ignored";
    EXPECT_EQ(loadClipsFromFolder(dir), 2);
    auto c = Assets::loadClip("ChangeClip");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "ChangeClip");
    EXPECT_EQ(c->samples.size(), 3u);
    Assets::clear();
}
