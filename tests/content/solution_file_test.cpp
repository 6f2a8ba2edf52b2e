// Recorded solutions: what a file may say, and the one line that refuses a bad one.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/level_loader.h"
#include "content/replay.h"
#include "content/scenes.h"
#include "engine/assets/assets.h"
#include "test_content.h"

namespace {

// Feeds short texts to parseSolution and checks the steps it returns or the error it writes, then
// checks where solution files live and that each shipped level has a hint picture. Parsing needs
// no world; only the picture test touches the shipped content.
TEST(SolutionFile, StepsAreReadInOrder) {
    std::string error;
    auto s = sanshi::parseSolution(R"({"steps": [{"tap": [1, 0, -2]}, {"view": "top"}, {"wait": 0.5}]})", "s.json", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->steps.size(), 3u);
    EXPECT_EQ(s->steps[0].describe(), "tap [1, 0, -2]");
    EXPECT_EQ(s->steps[1].view, sanshi::CameraLook::Top);
    EXPECT_FLOAT_EQ(s->steps[2].seconds, 0.5f);
}

TEST(SolutionFile, BadFilesAreRefusedWithTheFileAndTheStep) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"not json", "s.json: not a solution"},
        {R"({"moves": []})", "s.json: not a solution"},
        {R"({"steps": [{"tap": [1, 0]}]})", "s.json: steps[0]"},
        {R"({"steps": [{"view": "left"}]})", "s.json: steps[0]"},
        {R"({"steps": [{"wait": 1}, {"wait": -1}]})", "s.json: steps[1]"},
        {R"({"steps": [{"tap": [1, 0, 0], "view": "top"}]})", "s.json: steps[0]"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy a later check.
        std::string error;
        EXPECT_FALSE(sanshi::parseSolution(c.text, "s.json", error)) << c.text;
        // rfind from position 0 tests for a prefix. Steps count from 0, so the bad second wait is
        // reported as steps[1].
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

TEST(SolutionFile, SitsBesideItsLevel) {
    // Level numbers are padded to two digits: 3 becomes 03.
    EXPECT_EQ(sanshi::solutionFilePath("/games/sanshi", 3), "/games/sanshi/levels/03.solution.json");
}

}  // namespace

namespace {

// The hint button shows these; they are drawn from the solutions, so a new level needs them.
TEST(SolutionPictures, EveryShippedLevelHasItsFirstHintPicture) {
    sanshi::buildList(testcontent::options());  // registers the picture folder
    int levels = 0;
    // Levels are numbered without gaps from 1; the loop ends at the first missing file.
    for (int n = 1; std::filesystem::exists(sanshi::levelFilePath(testcontent::dir(), n)); ++n, ++levels)
        EXPECT_TRUE(eng::Assets::loadTexture("Level " + std::to_string(n) + "/1"))
            << "level " << n << ": run `sanshi --solution-pictures content/pictures`";
    // Fails when no level file was found, where the loop would have checked nothing.
    EXPECT_GT(levels, 0);
}

}  // namespace
