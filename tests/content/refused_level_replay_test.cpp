// A check run on a level the loader refuses reports the loader's own line, not what the game
// lacks after it went back to level select.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "clean_process.h"
#include "content/level_loader.h"
#include "content/replay.h"
#include "engine/app/app.h"
#include "test_content.h"

namespace {

namespace fs = std::filesystem;

TEST(SolutionReplay, ARefusedLevelIsReportedWithTheLoadersLine) {
    const testsupport::CleanProcess clean;
    const fs::path root = fs::temp_directory_path() / ("sanshi-refused-level-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path content = root / "content";
    fs::create_directories(content / "levels");
    for (const char* shared : {"config.json", "font", "pictures"})
        fs::create_symlink(fs::path(testcontent::dir()) / shared, content / shared);
    fs::copy_file(sanshi::solutionFilePath(testcontent::dir(), 1), sanshi::solutionFilePath(content.string(), 1));
    // The first level with its character's start moved off the grid.
    std::ifstream in(sanshi::levelFilePath(testcontent::dir(), 1));
    std::string level((std::istreambuf_iterator<char>(in)), {});
    const size_t player = level.find("\"player\"");
    ASSERT_NE(player, std::string::npos);
    level.insert(level.find('[', player) + 1, "99");
    std::ofstream(sanshi::levelFilePath(content.string(), 1)) << level;
    const sanshi::LevelLoad load = sanshi::loadLevelFile(sanshi::levelFilePath(content.string(), 1));
    ASSERT_FALSE(load);

    std::string error;
    const auto solution = sanshi::loadSolution(sanshi::solutionFilePath(content.string(), 1), error);
    ASSERT_TRUE(solution) << error;
    sanshi::StartOptions options = testcontent::options((root / "data").string());
    options.contentDir = content.string();
    const eng::files::MemoryFolder memory(options.dataDir);
    const sanshi::ReplayResult r = sanshi::replayLevel(1, *solution, options);
    EXPECT_FALSE(r.won);
    EXPECT_EQ(r.message, load.error);
    fs::remove_all(root);
}

}  // namespace
