// sanshi-headless: builds the game's scenes without a window and steps them at a fixed step.
// The base of integration tests, level checks and soak runs; `sanshi-headless --help` lists
// the commands. `verify` replays every shipped level's recorded solution through the real game
// and prints one line per level, then "N passed, N failed"; it exits non-zero on any failure.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/build_content.h"
#include "app/command_line.h"
#include "content/content_folder.h"
#include "content/forked_states.h"
#include "content/replay.h"
#include "content/scenes.h"
#include "content/soak.h"
#include "content/solver.h"
#include "engine/ads/ads.h"
#include "engine/app/app.h"
#include "engine/core/log.h"

namespace {

constexpr const char* kUsage =
    "usage: sanshi-headless COMMAND [OPTION]...\n"
    "Runs Sanshi (三视) without a window, at a fixed time step.\n"
    "\n"
    "  run [--scene N] [--frames F] [--dt SECONDS] [--data-dir DIR]\n"
    "                 step build index N (0 start, 1 level select, n + 1 level n) for F frames\n"
    "  verify [--level N] [--touch] [--dt SECONDS] [--data-on-disk]\n"
    "                 replay every level's recorded solution (or level N's), by mouse or touch,\n"
    "                 every frame SECONDS long (up to the clock's cap of 1/3 s)\n"
    "  soak [--seconds S] [--seed N] [--touch] [--dt SECONDS] [--data-on-disk]\n"
    "                 random taps, view turns and returns and Escape presses on every level, with\n"
    "                 checks after every quiet spell\n"
    "  solve [--level N] [--print] [--verdict] [--seconds S] [--max-states N] [--max-memory MB]\n"
    "        [--in-process | --forked] [--data-on-disk]\n"
    "                 search every level's actions (taps, view buttons) through the real game for\n"
    "                 its shortest solution; fails a level with no solution, a shortest solution\n"
    "                 shorter or longer than its par, or one of view presses alone; --print writes\n"
    "                 each shortest solution in the solution file's format; --verdict stops each\n"
    "                 search at its shortest solution (no dead ends counted). The search stops,\n"
    "                 saying so at once, after S seconds of wall time for all levels together\n"
    "                 (default 240), at N states of a level (20000), or when its processes hold\n"
    "                 more than MB megabytes (1024); at most 64 states wait as processes, the\n"
    "                 others are played again from the start when their turn comes; with\n"
    "                 --in-process no process is forked: every state is played again from a\n"
    "                 fresh start of the game inside this one (the same answers, Linux or not)\n"
    "\n"
    "verify, soak and solve play each level on a new install's data folder held in memory, so\n"
    "nothing is written to disk; with --data-on-disk each is a real folder under $TMPDIR instead\n"
    "(removed after), and the game's saves go through the disk as they do in play.\n"
    "\n"
    "Every command also takes --content DIR: the folder of levels, pictures, settings, sounds\n"
    "and the font (default: SANSHI_CONTENT, else ../share/sanshi beside the program, else the\n"
    "build tree's content folder).\n"
    "  --verbose    also print the log's information lines (warnings and errors always show)\n"
    "  --help       this text\n"
    "  --version    the version\n";

int usageError() {
    std::fputs(kUsage, stderr);
    return 2;
}

// One command's options; each command accepts only its own.
struct Options {
    sanshi::StartOptions start;
    int scene = 0, frames = 600, level = 0;
    float dt = 1.0f / 60.0f, seconds = 60;
    std::uint32_t seed = 1;
    bool print = false;
    bool dataOnDisk = false;  // the checks' data folders as real files instead of in memory
    int maxStates = sanshi::SolveOptions{}.maxStates;
    double solveSeconds = sanshi::SolveOptions{}.seconds;
    long maxMegabytes = sanshi::SolveOptions{}.maxMegabytes;
    bool verdictOnly = false;
    sanshi::StateStore states = sanshi::SolveOptions{}.states;
};

bool parse(std::string_view cmd, int argc, char** argv, Options& o) {
    const bool run = cmd == "run", verify = cmd == "verify", soak = cmd == "soak", solve = cmd == "solve";
    for (int i = 2; i < argc; ++i) {
        std::string_view a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        // Plain values, each with whether the argument read as one.
        int nv = 0;
        float sv = 0;
        bool n = false, s = false;
        if (v) {
            if (const std::optional<int> p = sanshi::cli::parseInt(v)) n = true, nv = *p;
            if (const std::optional<float> p = sanshi::cli::parseSeconds(v)) s = true, sv = *p;
        }
        if (a == "--touch" && (verify || soak)) {
            o.start.touch = true;
            continue;
        }
        if (a == "--data-on-disk" && (verify || soak || solve)) {
            o.dataOnDisk = true;
            continue;
        }
        if (a == "--print" && solve) {
            o.print = true;
            continue;
        }
        if (a == "--verdict" && solve) {
            o.verdictOnly = true;
            continue;
        }
        if (a == "--in-process" && solve) {
            o.states = sanshi::StateStore::Replayed;
            continue;
        }
        if (a == "--forked" && solve) {
            o.states = sanshi::StateStore::Forked;
            continue;
        }
        if (!v) return false;
        if (a == "--content")
            o.start.contentDir = v;
        else if (a == "--data-dir" && run)
            o.start.dataDir = v;
        else if (a == "--scene" && run && n && nv >= 0)
            o.scene = nv;
        else if (a == "--frames" && run && n && nv >= 0)
            o.frames = nv;
        else if (a == "--dt" && s && sv > 0)
            o.dt = sv;
        else if (a == "--level" && (verify || solve) && n && nv > 0)
            o.level = nv;
        else if (a == "--seconds" && soak && s)
            o.seconds = sv;
        else if (a == "--max-states" && solve && n && nv > 0)
            o.maxStates = nv;
        else if (a == "--seconds" && solve && s && sv > 0)
            o.solveSeconds = sv;
        else if (a == "--max-memory" && solve && n && nv > 0)
            o.maxMegabytes = nv;
        else if (a == "--seed" && soak && n && nv >= 0)
            o.seed = static_cast<std::uint32_t>(nv);
        else
            return false;
        ++i;
    }
    return true;
}

// The content folder, checked; the runner does not run on a damaged one.
bool findContent(Options& o, const char* argv0) {
    const sanshi::ContentFolder content = sanshi::findContentFolder(o.start.contentDir, eng::executablePath(argv0));
    if (!content) {
        std::fprintf(stderr, "sanshi-headless: %s\n", content.problem.c_str());
        return false;
    }
    o.start.contentDir = content.dir;
    return true;
}

int run(Options& o) {
    eng::World world;
    if (!o.start.dataDir.empty()) world.app().setDataPath(o.start.dataDir);
    // The same sounds and text metrics as the window, so a headless run plays out the same. Its
    // clips are never heard: they keep their lengths and are made only if something reads them.
    sanshi::makeGameSounds(sanshi::SoundMaking::OnFirstUse);
    sanshi::loadBuiltFont(o.start.contentDir);
    world.setBuildList(sanshi::buildList(o.start));
    // The advertising settings as the start screen reads them, for a run that opens another scene.
    world.system<eng::Ads>().configure(eng::loadAdsSettings(sanshi::configFile(o.start.contentDir)));
    if (static_cast<size_t>(o.scene) >= world.sceneCount()) {
        std::fprintf(stderr, "sanshi-headless: there is no scene %d (build indices 0 to %zu)\n", o.scene,
                     world.sceneCount() - 1);
        return 1;
    }
    world.loadSceneNow(o.scene);
    int stepped = 0;
    for (; stepped < o.frames && !world.app().quitRequested(); ++stepped) world.step(o.dt);
    std::printf("scene %d: %d frames stepped, %.3f s of game time, %zu objects\n", world.activeSceneIndex(), stepped,
                world.time().time, world.objectCount());
    return 0;
}

// Removes `dir` and everything under it, looking at each folder once; a link is removed, never
// followed.
void removeTree(const std::filesystem::path& dir) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::error_code typeError;
        if (entry.is_directory(typeError) && !entry.is_symlink(typeError))
            removeTree(entry.path());
        else
            std::filesystem::remove(entry.path(), ec);
    }
    std::filesystem::remove(dir, ec);
}

// A fresh data folder for one level's run, gone again when the run is over, so every level
// starts as on a new install and nothing touches a real profile. It is held in memory unless the
// run asks for real files: the game saves as always, only nothing reaches the disk.
class LevelData {
public:
    LevelData(const std::filesystem::path& dir, bool onDisk) : dir_(dir) {
        if (onDisk)
            removeTree(dir_);
        else
            memory_.emplace(dir_.string());
    }
    ~LevelData() {
        if (!memory_) removeTree(dir_);
    }
    LevelData(const LevelData&) = delete;
    LevelData& operator=(const LevelData&) = delete;
    std::string path() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
    std::optional<eng::files::MemoryFolder> memory_;
};

// The checks print their own report; the game's log lines would drown it.
void quietGameStart(const std::string& contentDir) {
    eng::log::setEcho(false);
    sanshi::makeGameSounds(sanshi::SoundMaking::OnFirstUse);
    sanshi::loadBuiltFont(contentDir);
}

// Runs `play` on every shipped level (or only on --level N), each on a fresh data folder of its
// own, and ends on "N passed, N failed"; `play` prints its level's lines and says whether it
// passed.
template <class Play>
int forEachLevel(Options& o, const char* what, Play play) {
    quietGameStart(o.start.contentDir);
    // Every level's run starts the game again over the same folder: looked at once for all.
    const sanshi::HeldContentFolder content(o.start.contentDir);
    const int levels = content.levelCount;
    // Levels left out of the list fail the run: the levels before them are still checked.
    int failed = 0;
    if (!content.levelProblem.empty()) {
        std::printf("%s\n", content.levelProblem.c_str());
        ++failed;
    }
    if (o.level > levels) {
        std::fprintf(stderr, "sanshi-headless: content folder %s has no level %d (levels 1 to %d)\n",
                     o.start.contentDir.c_str(), o.level, levels);
        return 1;
    }
    // Named as on disk, under the temporary folder, also when held in memory: anything that
    // missed the memory folder would show there, and never in a real profile.
    const std::filesystem::path dataBase =
        std::filesystem::temp_directory_path() / ("sanshi-" + std::string(what) + "-" + std::to_string(::getpid()));
    int passed = 0;
    for (int level = 1; level <= levels; ++level) {
        if (o.level > 0 && level != o.level) continue;
        LevelData data(dataBase.string() + "-" + std::to_string(level), o.dataOnDisk);
        sanshi::StartOptions start = o.start;
        start.dataDir = data.path();
        (play(level, start) ? passed : failed)++;
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}

int verify(Options& o) {
    return forEachLevel(o, "verify", [&](int level, const sanshi::StartOptions& start) {
        std::string error;
        auto solution = sanshi::loadSolution(sanshi::solutionFilePath(o.start.contentDir, level), error);
        sanshi::ReplayResult r;
        if (solution)
            r = sanshi::replayLevel(level, *solution, start, o.dt);
        else
            r.message = error;
        std::printf("level %2d %s: %s (%.1f s of play)\n", level, r.won ? "ok    " : "FAILED", r.message.c_str(),
                    r.seconds);
        return r.won;
    });
}

// Random play on every level; a level fails when the game logged an error meanwhile or a check
// after a quiet spell noticed something a player would.
int soak(Options& o) {
    return forEachLevel(o, "soak", [&](int level, const sanshi::StartOptions& start) {
        const sanshi::SoakOptions options{
            .seconds = o.seconds, .dt = o.dt, .seed = o.seed + static_cast<std::uint32_t>(level)};
        const sanshi::SoakResult r = sanshi::soakLevel(level, options, start);
        std::printf(
            "level %2d %s: %d taps (%d on view buttons) in %.0f s of play, %d scene loads, %d view changes,"
            " %d quiet spells checked, %zu errors (%d expected during level loads), %zu findings\n",
            level, r.passed() ? "ok    " : "FAILED", r.taps, r.viewPresses, r.seconds, r.sceneLoads, r.viewChanges,
            r.quietSpells, r.errors.size(), r.loadWindowErrors, r.findings.size());
        for (size_t i = 0; i < r.errors.size() && i < 5; ++i) std::printf("    error: %s\n", r.errors[i].c_str());
        for (size_t i = 0; i < r.findings.size() && i < 5; ++i) std::printf("    finding: %s\n", r.findings[i].c_str());
        return r.passed();
    });
}

// The shortest solution of every level (or level N's), found by playing the real game, all
// levels together within --seconds.
int solve(Options& o) {
    const double deadline = sanshi::wallSeconds() + o.solveSeconds;
    return forEachLevel(o, "solve", [&](int level, const sanshi::StartOptions& start) {
        sanshi::SolveOptions options;
        options.maxStates = o.maxStates;
        options.seconds = deadline - sanshi::wallSeconds();
        options.maxMegabytes = o.maxMegabytes;
        options.verdictOnly = o.verdictOnly;
        options.states = o.states;
        options.dt = o.dt;
        options.notice = [level](const std::string& line) {
            std::printf("level %2d: %s\n", level, line.c_str());
            std::fflush(stdout);
        };
        const sanshi::LevelProof proof = sanshi::solveLevel(level, start, options);
        std::printf("%s\n", sanshi::proofLine(proof).c_str());
        if (o.print && proof.solved) std::printf("%s\n", sanshi::solutionText(proof.steps).c_str());
        return proof.passed();
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usageError();
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help") return std::fputs(kUsage, stdout) < 0;
        if (std::string_view(argv[i]) == "--version") return std::printf("sanshi-headless %s\n", SANSHI_VERSION) < 0;
    }
    // --verbose goes with any command; the others check only their own options.
    std::vector<char*> args(argv, argv + argc);
    std::erase_if(args, [](const char* a) { return std::string_view(a) == "--verbose"; });
    if (args.size() != static_cast<size_t>(argc)) eng::log::setVerbose(true);
    argc = static_cast<int>(args.size());
    argv = args.data();
    if (argc < 2) return usageError();
    const std::string_view cmd = argv[1];
    Options o;
    if ((cmd != "run" && cmd != "verify" && cmd != "soak" && cmd != "solve") || !parse(cmd, argc, argv, o))
        return usageError();
    if (!findContent(o, argv[0])) return 1;
    if (cmd == "run") return run(o);
    if (cmd == "verify") return verify(o);
    if (cmd == "solve") return solve(o);
    return soak(o);
}
