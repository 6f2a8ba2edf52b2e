// The check runner's way of playing a level: on a new install's data folder held in memory. The
// game saves there as it does on disk, and nothing of it is left on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "clean_process.h"
#include "content/replay.h"
#include "engine/app/app.h"
#include "game/game/save_file.h"
#include "test_content.h"

namespace {

TEST(SolutionReplay, TheFirstLevelIsWonOnADataFolderInMemoryAndLeavesNothingOnDisk) {
    const testsupport::CleanProcess clean;
    const std::string data =
        (std::filesystem::temp_directory_path() / ("sanshi-replay-in-memory-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(data);
    std::string error;
    const auto solution = sanshi::loadSolution(sanshi::solutionFilePath(testcontent::dir(), 1), error);
    ASSERT_TRUE(solution) << error;
    {
        const eng::files::MemoryFolder memory(data);
        const sanshi::ReplayResult r = sanshi::replayLevel(1, *solution, testcontent::options(data));
        EXPECT_TRUE(r.won) << r.message;
        // The win raised the progress to the second level, and the energy was recorded: in memory.
        EXPECT_EQ(sanshi::save::ReadText(data + "/data/data.da"), "2");
        EXPECT_TRUE(eng::files::exists(data + "/data/data.er"));
        EXPECT_FALSE(std::filesystem::exists(data));
    }
    EXPECT_FALSE(std::filesystem::exists(data));
    EXPECT_FALSE(eng::files::directoryExists(data));
}

}  // namespace
