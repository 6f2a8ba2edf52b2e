// A save cut short by a crash leaves the progress file holding the old or the new level, never
// an empty or half-written one: a child process saves progress in a loop through the game
// manager and is killed at random moments, many times over.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>

#include "engine/core/log.h"
#include "game/flow/flow_world.h"
#include "game/game/save_file.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using sanshi::GameManager;

// The child: starts the game on `data`, then raises the progress by one level at a time,
// telling the parent on `fd` which level it is about to save (+k) and which it has saved (-k).
[[noreturn]] void SaveForever(const DataDir& data, int fd) {
    eng::log::setEcho(false);
    FlowWorld f(data);
    flowtest::StartGame(f, flowtest::MarkerScenes(1));
    for (std::int32_t k = GameManager::LevelMax + 1;; ++k) {
        if (::write(fd, &k, sizeof k) != sizeof k) ::_exit(2);
        GameManager::RefreshMaxLevel(k);
        const std::int32_t done = -k;
        if (::write(fd, &done, sizeof done) != sizeof done) ::_exit(2);
    }
}

struct Report {
    std::int32_t announced = 0;  // the last level the child started to save
    std::int32_t saved = 0;      // the last level it finished saving
};

Report ReadAll(int fd) {
    Report r;
    std::int32_t v;
    while (::read(fd, &v, sizeof v) == sizeof v) (v > 0 ? r.announced : r.saved) = v > 0 ? v : -v;
    return r;
}

TEST(CrashSafeSave, AKilledSaveLeavesTheOldOrTheNewLevel) {
    DataDir data;
    std::mt19937 rng(20240307);
    std::uniform_int_distribution<int> pause(0, 4000);  // microseconds before the kill
    data.write("data.da", std::string(flowtest::kBom) + "1");
    std::int32_t before = 1;
    constexpr int kRounds = 150;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(data, fds[1]);
        }
        ::close(fds[1]);
        // Start the clock once the child is saving: its start-up takes longer than the pauses
        // on a loaded machine or under the sanitizers.
        std::int32_t first = 0;
        ASSERT_EQ(::read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first))
            << "round " << round << ": the child never began to save";
        ::usleep(static_cast<useconds_t>(pause(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        Report r = ReadAll(fds[0]);
        if (r.announced == 0) r.announced = first;
        ::close(fds[0]);

        auto text = data.read("data.da");
        ASSERT_TRUE(text) << "round " << round << ": the file is gone";
        ASSERT_TRUE(text->starts_with(flowtest::kBom)) << "round " << round;
        auto level = sanshi::save::ParseInt32(sanshi::save::StripBom(*text));
        ASSERT_TRUE(level) << "round " << round << ": torn file \"" << *text << '"';
        const std::int32_t old = r.saved ? r.saved : before;
        EXPECT_TRUE(*level == old || *level == r.announced)
            << "round " << round << ": read " << *level << ", old " << old << ", new " << r.announced;
        before = *level;
    }
    EXPECT_GT(before, 1) << "the children got to save at all";

    // The next start clears what the killed saves left behind.
    FlowWorld f(data);
    flowtest::StartGame(f, flowtest::MarkerScenes(1));
    EXPECT_EQ(GameManager::LevelMax, before);
    for (const auto& entry : std::filesystem::directory_iterator(data.path + "/data"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
