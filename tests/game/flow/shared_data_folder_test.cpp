// Two games on one data folder: a start clears only the leftovers of writes no live process is
// making, the folder lock keeps a read-change-write whole, and two processes saving at once
// both end on the higher progress with every save written.
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "game/flow/flow_world.h"
#include "game/flow/process_ids.h"
#include "game/game/save_file.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using sanshi::GameManager;

TEST(Leftovers, OnlyThoseOfWritersNoLongerAliveAreRemoved) {
    DataDir data;
    const std::string folder = data.path + "/data";
    const flowtest::LiveProcess live;
    const std::string ended = std::to_string(flowtest::EndedProcessId());
    const std::string self = std::to_string(::getpid());
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {"data.da.tmp" + ended, true},       // its writer ended mid-write
        {"data.da.tmp" + self, true},        // an earlier process of this id: this one writes nothing now
        {"data.da.tmpx", true},              // no writer's id: no write of the game's makes such a name
        {"data.da.tmp" + live.id(), false},  // a write under way in another game
        {"data.er.tmp" + live.id(), false},
        {"data.er.tmp" + ended, true},
        {"other.tmp" + ended, false},  // not a file of the game's
    };
    for (const auto& c : cases) data.write(c.name, "1");
    // A writer this process cannot see by its id (another pid namespace) still holds its file.
    const std::string locked = data.file("data.da.tmp999999999");
    data.write("data.da.tmp999999999", "1");
    const int fd = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    sanshi::save::RemoveLeftovers(folder, {"data.da", "data.er"});
    for (const auto& c : cases) EXPECT_EQ(data.exists(c.name), !c.removed) << c.name;
    EXPECT_TRUE(std::filesystem::exists(locked)) << "a locked write is under way";
    ::close(fd);
    sanshi::save::RemoveLeftovers(folder, {"data.da"});
    EXPECT_FALSE(std::filesystem::exists(locked)) << "its lock went with its writer";
}

// The temporary name is known in advance (the writer's id): a link planted there is not
// written through, and the save fails rather than change the file it points at.
TEST(AtomicWrite, ALinkAtTheTemporaryNameIsNotWrittenThrough) {
    DataDir data;
    data.write("elsewhere", "untouched");
    const std::string file = data.file("data.da");
    std::filesystem::create_symlink(data.file("elsewhere"), eng::files::temporaryPath(file));
    EXPECT_FALSE(eng::files::writeAllText(file, "7"));
    EXPECT_EQ(data.read("elsewhere"), "untouched");
    EXPECT_FALSE(data.exists("data.da"));
}

TEST(FolderLock, IsHeldByOneProcessAtATimeAndLetGoWhenItsHolderEnds) {
    DataDir data;
    int ready[2], stop[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(stop), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(stop[1]);
        const eng::files::FolderLock lock(data.path);
        char c = lock.held() ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        if (::read(stop[0], &c, 1) < 0) ::_exit(2);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    {
        const eng::files::FolderLock second(data.path, 0.05);
        EXPECT_FALSE(second.held()) << "the other process holds it";
    }
    ::close(stop[0]);
    ::close(stop[1]);  // the child reads the end and exits
    int status = 0;
    ::waitpid(child, &status, 0);
    const eng::files::FolderLock after(data.path, 0.05);
    EXPECT_TRUE(after.held());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(FolderLock, InAFolderInMemoryIsHeldAtOnceAndWritesNothing) {
    DataDir data;
    const std::string folder = data.path + "/memory";
    const eng::files::MemoryFolder memory(folder);
    const eng::files::FolderLock lock(folder, 0);
    EXPECT_TRUE(lock.held());
    const eng::files::FolderLock second(folder, 0);
    EXPECT_TRUE(second.held()) << "one process: no one else writes there";
    EXPECT_FALSE(std::filesystem::exists(folder));
}

// One game: starts on the shared folder (clearing leftovers) round after round and raises the
// progress a level at a time. Tells the parent the progress it ended with; its exit status
// counts the faults: a save that failed, or a file found below the progress it had just saved.
[[noreturn]] void PlayAndSave(const DataDir& data, int rounds, int fd) {
    eng::log::setEcho(false);
    int faults = 0;
    std::int32_t held = 0;
    for (int round = 0; round < rounds; ++round) {
        eng::log::Capture log;
        FlowWorld f(data);
        flowtest::StartGame(f, flowtest::MarkerScenes(1));
        for (int save = 0; save < 4; ++save) {
            GameManager::RefreshMaxLevel(GameManager::LevelMax + 1);
            auto text = sanshi::save::ReadText(data.file("data.da"));
            auto onDisk = text ? sanshi::save::ParseInt32(*text) : std::nullopt;
            if (!onDisk || *onDisk < GameManager::LevelMax) ++faults;
        }
        if (log.contains("could not be written", eng::log::Level::Warning)) ++faults;
        held = std::max(held, static_cast<std::int32_t>(GameManager::LevelMax));
    }
    if (::write(fd, &held, sizeof held) != sizeof held) ::_exit(100);
    ::_exit(std::min(faults, 99));
}

TEST(SharedDataFolder, TwoGamesSavingAtOnceLoseNoSaveAndEndOnTheHigherProgress) {
    DataDir data;
    constexpr int kRounds = 40;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t games[2];
    for (pid_t& game : games) {
        game = ::fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            ::close(fds[0]);
            PlayAndSave(data, kRounds, fds[1]);
        }
    }
    ::close(fds[1]);
    for (pid_t game : games) {
        int status = 0;
        ASSERT_EQ(::waitpid(game, &status, 0), game);
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves failed or went down because of the other game";
    }
    std::int32_t highest = 0, held = 0;
    while (::read(fds[0], &held, sizeof held) == sizeof held) highest = std::max(highest, held);
    ::close(fds[0]);
    EXPECT_GE(highest, kRounds * 4) << "each game raised the progress every time";
    auto text = sanshi::save::ReadText(data.file("data.da"));
    ASSERT_TRUE(text);
    EXPECT_EQ(sanshi::save::ParseInt32(*text), highest);
    for (const auto& entry : std::filesystem::directory_iterator(data.path + "/data"))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// Another game on the folder (another tab of the web site) saved a file and this one hears of
// it: the progress is taken when higher and never lowered, the energy and the sound as that game
// left them, and the player's screen shows it.
TEST(OutsideChange, TheOtherGamesSavesAreTakenInByTheMergeRules) {
    DataDir data;
    FlowWorld f(data);
    StartGame(f, flowtest::MarkerScenes(2, /*useEnergy=*/true));
    ASSERT_TRUE(eng::files::changeObserver()) << "the game listens for another game's saves";
    auto told = [&](const char* name, const std::string& text) {
        ASSERT_TRUE(sanshi::save::WriteText(data.file(name), text));
        eng::files::changeObserver()(data.file(name));
    };
    GameManager::RefreshMaxLevel(3);
    told("data.da", "5");
    EXPECT_EQ(GameManager::LevelMax, 5) << "a higher progress is taken";
    told("data.da", "2");
    EXPECT_EQ(GameManager::LevelMax, 5) << "a lower one lowers nothing";
    told("data.da", "garbage");
    EXPECT_EQ(GameManager::LevelMax, 5) << "a damaged one lowers nothing";
    const int before = GameManager::Energy;
    told("data.er", sanshi::save::FormatEnergyRecord({f.world.app().now(), before + 10}));
    EXPECT_EQ(GameManager::Energy, before + 10) << "a video watched there counts here";
    told("data.er", sanshi::save::FormatEnergyRecord({f.world.app().now(), before + 9}));
    EXPECT_EQ(GameManager::Energy, before + 9) << "a point spent there is spent here";
    ASSERT_TRUE(GameManager::SoundOn);
    told("sound.da", "0");
    EXPECT_FALSE(GameManager::SoundOn);
    eng::files::changeObserver()(f.world.app().dataPath() + "/elsewhere/data.da");
    EXPECT_EQ(GameManager::LevelMax, 5) << "a file outside the data folder is no save of the game's";
    EXPECT_EQ(data.read("data.da"), std::string(flowtest::kBom) + "garbage") << "hearing of a save writes nothing";
}

}  // namespace
