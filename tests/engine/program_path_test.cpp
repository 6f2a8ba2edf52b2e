// How a program finds its own path: /proc where it is mounted, else argv[0] as the shell ran it
// (a bare chroot has no /proc; the installed game must still find share/sanshi beside it).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/app.h"

namespace {

namespace fs = std::filesystem;

TEST(ProgramPath, IsFoundAsAShellWouldRunIt) {
    const fs::path root = fs::temp_directory_path() / ("sanshi-program-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "empty");
    const fs::path program = root / "usr/bin/sanshi";
    std::ofstream(program) << "#!/bin/sh\n";
    ::chmod(program.c_str(), 0755);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", ("/nonexistent:" + (root / "empty").string() + ":" + (root / "usr/bin").string()).c_str(), 1);

    const std::string expected = fs::canonical(program).string();
    struct Case {
        std::string argv0, expected;
    } cases[] = {
        {"sanshi", expected},                                   // a name, looked up in PATH
        {(root / "usr/bin/../bin/sanshi").string(), expected},  // a path, made absolute and plain
        {"sanshi-headless", ""},                                // nowhere on PATH
        {(root / "usr/bin/missing").string(), ""},
        {(root / "usr/bin").string(), ""},  // a folder is no program
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::programPath(c.argv0), c.expected) << "argv[0] " << c.argv0;

    ::setenv("PATH", savedPath.c_str(), 1);
    fs::remove_all(root);
}

TEST(ProgramPath, TheRunningProgramKnowsItsOwnPath) {
    const std::string self = eng::executablePath("ignored-while-proc-answers");
    EXPECT_TRUE(fs::path(self).is_absolute()) << self;
    EXPECT_EQ(fs::path(self).filename(), "sanshi_tests");
}

}  // namespace
