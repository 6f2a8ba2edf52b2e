// Where the programs find their content: the folder given, SANSHI_CONTENT, the installed
// share/sanshi beside the executable, then a build tree's content folder; and the one line
// that names a damaged folder.
#include "content/content_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "fifo.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder of fake installs and build trees, removed with the fixture.
struct ContentFolders : ::testing::Test {
    // The process id and the test's name keep tests run side by side out of each other's folders.
    // The name can be read here because a fixture is constructed while its test is already the
    // current one.
    fs::path root = fs::temp_directory_path() / ("sanshi-content-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Empty means the variable was not set at all, which TearDown restores by unsetting it; a
    // variable set to an empty string is kept as that.
    std::optional<std::string> savedEnv;

    void SetUp() override {
        // Clears what an interrupted run with the same process id may have left, since a stray
        // level file would change a count. A folder that is not there is no error.
        fs::remove_all(root);
        // The value is copied into a string before the variable is unset, as the pointer from
        // getenv may not outlive that. With the variable left set, the cases that expect an
        // installed or build folder would get the caller's own.
        if (const char* e = std::getenv("SANSHI_CONTENT")) savedEnv = e;
        ::unsetenv("SANSHI_CONTENT");
    }
    void TearDown() override {
        fs::remove_all(root);
        if (savedEnv)
            ::setenv("SANSHI_CONTENT", savedEnv->c_str(), 1);
        else
            ::unsetenv("SANSHI_CONTENT");
    }
    static void touch(const fs::path& file) {
        // An ofstream creates no folders, so the parents come first. The stream is a temporary,
        // closed at the end of its statement, so the file is complete when the next check looks.
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    // A folder with every file the check asks for.
    std::string content(const std::string& at) {
        const fs::path dir = root / at;
        for (const char* f : {"levels/01.json", "config.json", "font/sanshi.ttf"}) touch(dir / f);
        return dir.string();
    }
    std::string program(const std::string& at) {
        touch(root / at);
        return (root / at).string();
    }
};

TEST_F(ContentFolders, AreLookedForInOrderGivenEnvironmentInstalledBuildTree) {
    // All folders exist before the first case runs, so a case passes by order and not for want of
    // a rival: the first has a given, an environment and an installed folder to choose from. For
    // usr/bin/sanshi the installed folder is usr/share/sanshi; for build/app/sanshi the build
    // tree's is build/content.
    const std::string installed = content("usr/share/sanshi"), built = content("build/content");
    const std::string both = content("both/share/sanshi");
    content("both/content");
    const std::string given = content("mine"), env = content("env");
    struct Case {
        const char* what;
        std::string given, env, executable, expected;
    } cases[] = {
        {"the given folder first", given, env, program("usr/bin/sanshi"), given},
        {"then SANSHI_CONTENT", "", env, program("usr/bin/sanshi"), env},
        {"then the installed layout", "", "", program("usr/bin/sanshi"), installed},
        {"then the build tree", "", "", program("build/app/sanshi"), built},
        {"installed before a build tree beside it", "", "", program("both/bin/sanshi"), both},
    };
    for (const Case& c : cases) {
        // An empty env stands for an unset variable. Each round sets or unsets it anew, so no case
        // inherits the one before.
        if (c.env.empty())
            ::unsetenv("SANSHI_CONTENT");
        else
            ::setenv("SANSHI_CONTENT", c.env.c_str(), 1);
        sanshi::ContentFolder found = sanshi::findContentFolder(c.given, c.executable);
        EXPECT_EQ(found.dir, c.expected) << c.what;
        EXPECT_TRUE(found) << c.what << ": " << found.problem;
    }
}

TEST_F(ContentFolders, NoneFoundNamesTheFoldersLookedFor) {
    const std::string exe = program("moved/bin/sanshi");
    sanshi::ContentFolder found = sanshi::findContentFolder("", exe);
    EXPECT_FALSE(found);
    // Even when nothing is found, dir holds the installed place, so the caller has a folder to
    // name.
    EXPECT_EQ(found.dir, (root / "moved/share/sanshi").string());
    EXPECT_NE(found.problem.find((root / "moved/share/sanshi").string() + " does not exist"), std::string::npos)
        << found.problem;
    EXPECT_NE(found.problem.find((root / "moved/content").string()), std::string::npos) << found.problem;

    // A folder asked for by name is the one reported, even with a good one beside the program.
    content("moved/share/sanshi");
    found = sanshi::findContentFolder((root / "typo").string(), exe);
    EXPECT_FALSE(found);
    EXPECT_EQ(found.dir, (root / "typo").string());
    EXPECT_FALSE(sanshi::findContentFolder("", "")) << "no program path, no folder given";
}

TEST_F(ContentFolders, ADamagedFolderIsNamedWithWhatIsMissing) {
    struct Case {
        const char* removed;
        const char* reported;
    } cases[] = {
        {"levels", "levels/01.json (no level files)"},
        {"config.json", "config.json"},
        {"font", "font/sanshi.ttf"},
    };
    for (const Case& c : cases) {
        // The first two letters of the reported text give each case its own folder: damaged-le,
        // damaged-co and damaged-fo.
        const std::string dir = content(std::string("damaged-") + c.reported[0] + c.reported[1]);
        // The folder must pass whole first, so that the problem found below can only come from the
        // removal.
        ASSERT_EQ(sanshi::checkContentFolder(dir), "");
        fs::remove_all(fs::path(dir) / c.removed);
        const std::string problem = sanshi::checkContentFolder(dir);
        // Searching backwards from position 0 can match only at the very start, so this tests the
        // prefix.
        EXPECT_EQ(problem.rfind("content folder " + dir + " is damaged: missing ", 0), 0u) << problem;
        EXPECT_NE(problem.find(c.reported), std::string::npos) << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << "one line";
    }
}

TEST_F(ContentFolders, LevelsCountUpToTheFirstGap) {
    const fs::path dir = content("levels");
    touch(dir / "levels/02.json");
    touch(dir / "levels/04.json");
    touch(dir / "levels/02.solution.json");
    // Levels 01 and 02 count, 03 is absent, so 04 is not reached. The solution file adds nothing.
    EXPECT_EQ(sanshi::shippedLevelCount(dir.string()), 2);
    // A folder that does not exist counts as no levels rather than throwing.
    EXPECT_EQ(sanshi::shippedLevelCount((root / "nothing").string()), 0);
}

TEST_F(ContentFolders, OnlyRegularFilesNamedWithTwoDigitsCountAsLevels) {
    const fs::path dir = content("names");
    touch(dir / "levels/02.json");
    fs::create_symlink(dir / "levels/02.json", dir / "levels/03.json");  // a link to a file counts
    // Each name is close to level 04's; if one were accepted, the count would be 4 instead of 3.
    for (const char* near : {"4.json", "004.json", "04.json.bak", "04.JSON"}) touch(dir / "levels" / near);
    EXPECT_EQ(sanshi::shippedLevelCount(dir.string()), 3);
    touch(dir / "levels/04.json");
    fs::create_directory(dir / "levels/05.json");  // not a file: the count stops before it
    touch(dir / "levels/06.json");
    EXPECT_EQ(sanshi::shippedLevelCount(dir.string()), 4);
    // This removes the link and not the file it points to, and must come first because a link
    // cannot be created over an existing name. With 03 broken the count falls from 4 to 2, though
    // 04.json is still there.
    fs::remove(dir / "levels/03.json");
    fs::create_symlink(dir / "levels/missing.json", dir / "levels/03.json");  // a broken link does not
    EXPECT_EQ(sanshi::shippedLevelCount(dir.string()), 2);
}

// What ends the list before a level file that is there is named in one line, with the levels
// that are played: a gap, or a level file that cannot be read as one.
TEST_F(ContentFolders, AGapOrALevelFileThatIsNoFileIsNamedInOneLine) {
    struct Case {
        const char* what;
        // Gets the levels folder with 01.json already in it and adds what the case needs.
        std::function<void(const fs::path& levels)> make;
        int count;
        std::string problem;  // after the folder's levels/ path; empty: none
    } cases[] = {
        {"levels 01, 02 and 05", [](const fs::path& l) { touch(l / "02.json"), touch(l / "05.json"); }, 2,
         "03.json is missing, though levels/05.json follows it; levels 1 to 2 are played"},
        {"a gap before a folder of a level's name", [](const fs::path& l) { fs::create_directory(l / "03.json"); }, 1,
         "02.json is missing, though levels/03.json follows it; levels 1 to 1 are played"},
        {"a FIFO as level 02", [](const fs::path& l) { testfifo::make(l / "02.json"); }, 1,
         "02.json is not a regular file; levels 1 to 1 are played"},
        {"a link in a loop as level 02",
         [](const fs::path& l) {
             // The two links point at each other, so following either one never reaches a file.
             fs::create_symlink(l / "loop.json", l / "02.json");
             fs::create_symlink(l / "02.json", l / "loop.json");
         },
         1, "02.json cannot be read (Too many levels of symbolic links); levels 1 to 1 are played"},
        {"a link to nothing as level 02", [](const fs::path& l) { fs::create_symlink(l / "none.json", l / "02.json"); },
         1, "02.json cannot be read (No such file or directory); levels 1 to 1 are played"},
        {"levels 01 to 03 and solutions",
         [](const fs::path& l) { touch(l / "02.json"), touch(l / "03.json"), touch(l / "05.solution.json"); }, 3, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = content("list" + std::to_string(n++));
        c.make(dir / "levels");
        EXPECT_EQ(sanshi::shippedLevelCount(dir.string()), c.count);
        const std::string problem = sanshi::levelListProblem(dir.string());
        // The whole line is compared, not a part of it. With levels 01, 02 and 05, the count is 2,
        // 03 is the missing file and 05 the one that follows it.
        EXPECT_EQ(problem, c.problem.empty() ? "" : "level file " + (dir / "levels/").string() + c.problem);
        // The hold is a temporary that ends with this check, so it cannot answer for the next
        // case's folder.
        EXPECT_EQ(sanshi::HeldContentFolder(dir.string()).levelProblem, problem) << "a held folder tells the same";
    }
}

// A held folder is looked at once: changes to it meanwhile are seen only once the hold ends, and
// other folders are looked at as always; an inner hold gives way to the outer one again.
TEST_F(ContentFolders, AHeldFolderIsLookedAtOnceAndOthersAsAlways) {
    const fs::path dir = content("held");
    const fs::path other = content("other");
    touch(dir / "levels/02.json");
    {
        // The hold lasts as long as this variable; without a name it would end on this very line.
        const sanshi::HeldContentFolder hold(dir.string());
        EXPECT_EQ(hold.levelCount, 2);
        EXPECT_EQ(hold.problem, "");
        // From here the disk has three levels and no config.json, while the held answers stay at
        // two levels and no problem.
        touch(dir / "levels/03.json");
        fs::remove(dir / "config.json");
        EXPECT_EQ(sanshi::shippedLevelCount(dir.string()), 2);
        EXPECT_EQ(sanshi::checkContentFolder(dir.string()), "");
        touch(other / "levels/02.json");
        EXPECT_EQ(sanshi::shippedLevelCount(other.string()), 2) << "another folder is not held";
        {
            const sanshi::HeldContentFolder inner(other.string());
            fs::remove(other / "levels/02.json");
            EXPECT_EQ(sanshi::shippedLevelCount(other.string()), 2);
            // While the inner hold lives, the outer one is not consulted, so this is a fresh look
            // that finds 01 to 03.
            EXPECT_EQ(sanshi::shippedLevelCount(dir.string()), 3) << "only the newest hold answers";
        }
        // The outer hold answers with what it saw at its start, not with a new look, which would
        // give 3.
        EXPECT_EQ(sanshi::shippedLevelCount(dir.string()), 2) << "the outer hold is back";
        // With the inner hold gone, the removal of 02.json shows and only 01 is left.
        EXPECT_EQ(sanshi::shippedLevelCount(other.string()), 1);
    }
    EXPECT_EQ(sanshi::shippedLevelCount(dir.string()), 3);
    // The config.json removed during the hold is reported only now.
    EXPECT_NE(sanshi::checkContentFolder(dir.string()).find("config.json"), std::string::npos);
}

}  // namespace
