// Level 3 played as its recorded solution plays it: the coin is taken in the top view, where the
// gate lies hidden under a tile. The gate opens with its sound all the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "clean_process.h"
#include "content/replay.h"
#include "content/sounds.h"
#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "test_content.h"

namespace {

TEST(ShippedGateSound, LevelThreesGateSoundsWhenItsCoinIsTakenInTheTopView) {
    const testsupport::CleanProcess clean;
    const std::string data =
        (std::filesystem::temp_directory_path() / ("sanshi-gate-sound-" + std::to_string(::getpid()))).string();
    std::string error;
    const auto solution = sanshi::loadSolution(sanshi::solutionFilePath(testcontent::dir(), 3), error);
    ASSERT_TRUE(solution) << error;
    ASSERT_FALSE(solution->steps.empty());
    const eng::files::MemoryFolder memory(data);
    sanshi::registerGameSounds(sanshi::SoundMaking::OnFirstUse);
    eng::log::Capture logs;
    eng::World world;
    bool gateSounded = false;
    const sanshi::ReplayResult r =
        sanshi::replayLevel(world, 3, *solution, testcontent::options(data), [&](const sanshi::SolutionStep&, size_t) {
            for (const eng::PlayRecord& p : world.system<eng::AudioSystem>().plays())
                gateSounded = gateSounded || p.source.starts_with("gate 0,3,2");
        });
    EXPECT_TRUE(r.won) << r.message;
    EXPECT_TRUE(gateSounded);
    EXPECT_FALSE(logs.contains("cannot play"));
    EXPECT_EQ(logs.count(eng::log::Level::Warning), 0u) << (logs.entries.empty() ? "" : logs.entries.back().text);
}

}  // namespace
