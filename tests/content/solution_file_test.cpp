// Recorded solutions: what a file may say, and the one line that refuses a bad one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/level_loader.h"
#include "content/replay.h"
#include "content/scenes.h"
#include "engine/assets/assets.h"
#include "fifo.h"
#include "test_content.h"

namespace {

TEST(SolutionFile, StepsAreReadInOrder) {
    std::string error;
    auto s =
        sanshi::parseSolution(R"({"steps": [{"tap": [1, 0, -2]}, {"view": "top"}, {"wait": 0.5}]})", "s.json", error);
    ASSERT_TRUE(s) << error;
    // Stops the test here on a wrong count, because the lines below index the three steps
    // directly.
    ASSERT_EQ(s->steps.size(), 3u);
    // The description repeats the file's own notation, so one string checks the kind of step and
    // all three coordinates, the negative one included.
    EXPECT_EQ(s->steps[0].describe(), "tap [1, 0, -2]");
    EXPECT_EQ(s->steps[1].view, sanshi::CameraLook::Top);
    EXPECT_FLOAT_EQ(s->steps[2].seconds, 0.5f);
}

TEST(SolutionFile, BadFilesAreRefusedWithTheFileAndTheStep) {
    struct Case {
        const char* text;
        // Only the start of the error line, so the wording after it may change. Steps count from
        // 0: in the case with waits of 1 and -1 the second is at fault, hence steps[1].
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
        std::string error;
        EXPECT_FALSE(sanshi::parseSolution(c.text, "s.json", error)) << c.text;
        // rfind with position 0 can match only at the very start, so this is a "begins with" test.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

// What could only play for hours, or hide text from the reader, is refused before a step plays.
TEST(SolutionFile, OverlongFilesAndTextAfterANulAreRefusedUpFront) {
    auto taps = [](size_t n) {
        std::string text = R"({"steps": [)";
        for (size_t i = 0; i < n; ++i) text += std::string(i ? ", " : "") + R"({"tap": [0, 0, 0]})";
        return text + "]}";
    };
    // Each step waits 60 s: ten come to exactly 600 s, and the eleventh, steps[10], brings the sum
    // to 660 s.
    auto waits = [](size_t n) {
        std::string text = R"({"steps": [)";
        for (size_t i = 0; i < n; ++i) text += std::string(i ? ", " : "") + R"({"wait": 60})";
        return text + "]}";
    };
    // Valid by itself. The NUL case appends a NUL and a second valid solution to it, so the NUL's
    // offset, counted from 0, equals this string's length.
    const std::string good = R"({"steps": [{"tap": [1, 0, 0]}]})";
    struct Case {
        const char* what;
        std::string text;
        std::string expected;  // the whole line
    } cases[] = {
        {"more steps than a solution may have", taps(sanshi::kMaxSolutionSteps + 1),
         "s.json: 2001 steps, more than the 2000 a solution may have"},
        {"more waiting than a solution may do", waits(11),
         "s.json: steps[10]: the waits come to more than 600 s, more than a solution may wait"},
        {"text after a NUL byte", good + std::string(1, '\0') + R"({"steps": [{"view": "top"}]})",
         "s.json: holds a NUL byte at byte " + std::to_string(good.size()) + "; a solution file is text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(sanshi::parseSolution(c.text, "s.json", error));
        EXPECT_EQ(error, c.expected);
    }
    std::string error;
    // Both limits are inclusive: exactly 2000 steps pass here, and exactly 600 s of waiting on the
    // next line.
    EXPECT_TRUE(sanshi::parseSolution(taps(sanshi::kMaxSolutionSteps), "s.json", error)) << error;
    EXPECT_TRUE(sanshi::parseSolution(waits(10), "s.json", error)) << error;
}

// Only a regular file under the cap is read: a FIFO would block `verify` for good, a file of
// gigabytes would be read whole.
TEST(SolutionFile, AFifoOrAnOversizedFileIsRefusedWithoutReadingIt) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sanshi_solution_files_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Has to come first: the folder was just removed, and creating the second file needs it to be
    // there again.
    testfifo::make(dir / "01.solution.json");
    std::ofstream(dir / "02.solution.json").close();
    // Grows the empty file to 64 MiB without writing its contents; resize_file needs the file to
    // exist already.
    fs::resize_file(dir / "02.solution.json", 64ull << 20);
    struct Case {
        const char* name;
        std::string problem;
    } cases[] = {
        {"01.solution.json", "is not a regular file"},
        {"02.solution.json", "is larger than " + std::to_string(sanshi::kMaxSolutionBytes) + " bytes"},
        {"03.solution.json", "no such solution file"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / c.name).string();
        std::string error;
        // Opening a FIFO to read waits until someone opens it to write, and nobody here does, so
        // the load runs inside readWithin. It gets the FIFO's path in every case, whichever file
        // is loaded.
        const auto solution =
            testfifo::readWithin(dir / "01.solution.json", [&] { return sanshi::loadSolution(path, error); });
        EXPECT_FALSE(solution) << c.name;
        EXPECT_EQ(error, path + ": " + c.problem);
    }
    fs::remove_all(dir);
}

// Only the path is built, so the folder need not exist. The level number is padded to two digits:
// 3 gives 03.
TEST(SolutionFile, SitsBesideItsLevel) {
    EXPECT_EQ(sanshi::solutionFilePath("/games/sanshi", 3), "/games/sanshi/levels/03.solution.json");
}

}  // namespace

namespace {

// The hint button shows these; they are drawn from the solutions, so a new level needs them.
TEST(SolutionPictures, EveryShippedLevelHasItsFirstHintPicture) {
    sanshi::buildList(testcontent::options());  // registers the picture folder
    int levels = 0;
    // Stops at the first number without a level file, so levels after a gap in the numbering would
    // not be checked.
    for (int n = 1; std::filesystem::exists(sanshi::levelFilePath(testcontent::dir(), n)); ++n, ++levels)
        EXPECT_TRUE(eng::Assets::loadTexture("Level " + std::to_string(n) + "/1"))
            << "level " << n << ": run `sanshi --solution-pictures content/pictures`";
    // With no level found the loop checks nothing, and the test would pass without this line.
    EXPECT_GT(levels, 0);
}

}  // namespace
