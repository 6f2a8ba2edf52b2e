// sanshi: the game in a window. `sanshi --help` lists the options.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/build_content.h"
#include "app/command_line.h"
#include "app/demo_scene.h"
#include "app/heap_meter.h"
#include "app/icon.h"
#include "content/content_folder.h"
#include "content/hint_pictures.h"
#include "content/level_loader.h"
#include "content/replay.h"
#include "content/scenes.h"
#include "engine/app/app.h"
#include "engine/audio/clip_maker.h"
#include "engine/core/log.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/image_io.h"
#include "engine/ui/button.h"
#include "game/game/start_options.h"
#include "game/ui/ui_manager.h"

namespace {

struct Args {
    sanshi::StartOptions start;
    eng::PlatformOptions platform;
    std::string picturesDir;     // --solution-pictures: draw each level's solution pictures there
    std::string iconDir;         // --icon: draw the game's icon there
    std::string webIconDir;      // --web-icons: draw the web app's icons there
    std::string frameTimesFile;  // --frame-times: each frame's time written there
    bool demo = false, help = false, version = false;
};

constexpr const char* kUsage =
    "usage: sanshi [OPTION]...\n"
    "Sanshi (三视), a puzzle game of three views.\n"
    "\n"
    "  --level N              open level N at start (0: level select)\n"
    "  --view right|top|forward  with --level: press that view's button once the level is up\n"
    "  --consent-given        count the privacy policy as agreed and keep that answer, so that\n"
    "                         --level opens at once; without it, on a data folder where the\n"
    "                         policy was never answered, the policy shows first and the level\n"
    "                         opens once it is agreed to (for tools on a fresh data folder)\n"
    "  --touch                play by touch, as on a phone\n"
    "  --mute                 no sound in this run only (the sound switch still shows and\n"
    "                         changes the remembered setting, for the next run)\n"
    "  --data-dir DIR         keep the save files in DIR (default: $XDG_DATA_HOME/sanshi\n"
    "                         or ~/.local/share/sanshi; SANSHI_DATA_DIR also sets it)\n"
    "  --content DIR          load levels, pictures, settings and the font from DIR\n"
    "                         (default: SANSHI_CONTENT, else ../share/sanshi beside the program,\n"
    "                         else the build tree's content folder)\n"
    "  --screenshot FILE      render --frames N frames (offscreen without a display), write a PNG\n"
    "  --frames N             how many frames before the screenshot (default 1); the last line\n"
    "                         printed sums up the frames after the first (median, 95th and 99th\n"
    "                         percentile, worst, mean), the screenshot's own time apart\n"
    "  --frame-times FILE     write each frame's time to FILE, one line a frame: its number,\n"
    "                         milliseconds and the part of the run (start, entry, play)\n"
    "  --size WxH             window (or offscreen surface) size in pixels (default 540x960)\n"
    "  --no-limit             no frame limiter and no synchronised swap, for timing the renderer\n"
    "  --solution-pictures DIR  draw every level's hint pictures from its solution into DIR\n"
    "  --icon DIR             draw the game's icon into DIR/NxN/apps/sanshi.png\n"
    "  --web-icons DIR        draw the web app's icons into DIR (icon-192.png, icon-512.png,\n"
    "                         icon-maskable.png)\n"
    "  --demo                 a small diorama without the game around it\n"
    "  --verbose              also print the log's information lines (the data folder, the\n"
    "                         progress, the video driver, ...); warnings and errors always show\n"
    "  --help                 this text\n"
    "  --version              the version\n";

int usageError() {
    std::fputs(kUsage, stderr);
    return 2;
}

bool parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        std::string_view s = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        std::optional<int> n;
        std::optional<sanshi::CameraLook> look;
        std::optional<sanshi::cli::Size> size;
        if (s == "--help")
            a.help = true;
        else if (s == "--version")
            a.version = true;
        else if (s == "--touch")
            a.start.touch = a.platform.touch = true;
        else if (s == "--mute")
            a.start.mute = a.platform.mute = true;
        else if (s == "--consent-given")
            a.start.consentGiven = true;
        else if (s == "--no-limit")
            a.platform.noLimit = true;
        else if (s == "--size" && (v = value()) && (size = sanshi::cli::parseSize(v)))
            std::tie(a.platform.width, a.platform.height) = std::pair{size->width, size->height};
        else if (s == "--demo")
            a.demo = true;
        else if (s == "--verbose")
            eng::log::setVerbose(true);
        else if (s == "--data-dir" && (v = value()))
            a.start.dataDir = v;
        else if (s == "--content" && (v = value()))
            a.start.contentDir = v;
        else if (s == "--level" && (v = value()) && (n = sanshi::cli::parseInt(v)) && *n >= 0)
            a.start.level = *n;
        else if (s == "--view" && (v = value()) && (look = sanshi::cli::parseAxisView(v)))
            a.start.view = look;
        else if (s == "--solution-pictures" && (v = value()))
            a.picturesDir = v;
        else if (s == "--icon" && (v = value()))
            a.iconDir = v;
        else if (s == "--web-icons" && (v = value()))
            a.webIconDir = v;
        else if (s == "--screenshot" && (v = value()))
            a.platform.screenshotPath = v;
        else if (s == "--frames" && (v = value()) && (n = sanshi::cli::parseInt(v)) && *n > 0)
            a.platform.screenshotFrames = *n;
        else if (s == "--frame-times" && (v = value()))
            a.frameTimesFile = v;
        else
            return false;
    }
    if (!a.platform.screenshotPath.empty() && a.platform.screenshotFrames <= 0) a.platform.screenshotFrames = 1;
    return true;
}

// The hint pictures of every level: its recorded solution replayed in a window, drawn at the
// moments hintPictures() chooses, as "Level n/k.png" (the game writes each one's step over it).
int drawSolutionPictures(const std::string& dir, const sanshi::StartOptions& start,
                         const eng::PlatformOptions& options) {
    int drawn = 0;
    const std::string& content = start.contentDir;
    for (int level = 1; level <= sanshi::shippedLevelCount(content); ++level) {
        std::string error;
        auto solution = sanshi::loadSolution(sanshi::solutionFilePath(content, level), error);
        if (!solution) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        eng::World world;
        eng::SdlPlatform platform(world);
        if (!platform.open(options)) return 1;
        platform.setFont(sanshi::loadBuiltFont(content));
        const std::string folder = dir + "/Level " + std::to_string(level);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        int k = 0;
        const std::vector<sanshi::HintPicture> pictures = sanshi::hintPictures(*solution);
        auto draw = [&] {
            if (eng::writePng(folder + "/" + std::to_string(++k) + ".png",
                              sanshi::captureLevelAlone(world, platform, 324, 576)))
                ++drawn;
        };
        sanshi::StartOptions replay = start;
        replay.dataDir =
            (std::filesystem::temp_directory_path() / ("sanshi-pictures-" + std::to_string(level))).string();
        auto r = sanshi::replayLevel(world, level, *solution, replay, [&](const sanshi::SolutionStep&, size_t i) {
            for (const sanshi::HintPicture& p : pictures)
                if (p.afterStep == i) draw();
        });
        std::filesystem::remove_all(replay.dataDir);
        std::printf("level %d: %s, %d pictures\n", level, r.message.c_str(), k);
        if (!r.won) return 1;
    }
    return drawn > 0 ? 0 : 1;
}

// One line on the memory the game itself took: its heap and what it made on the GPU.
void printMemory(size_t gpuBytes) {
    constexpr double kMiB = 1024.0 * 1024.0;
    const sanshi::HeapUse heap = sanshi::heapUse();
    // to_string gives six decimals and the first five characters are kept, so 12.345678 prints as
    // 12.34, cut rather than rounded.
    const std::string h = heap.measured ? std::to_string(heap.peak / kMiB).substr(0, 5) + " MiB" : "not measured";
    std::printf("our memory: heap peak %s, GPU meshes, pictures and buffers %.2f MiB\n", h.c_str(), gpuBytes / kMiB);
}

// The frames of a level's entry: the frame that loads it and those up to the moment a requested
// view is pressed. Building the level and its first drawing land here, so they are told apart
// from play.
constexpr size_t kEntryFrames = 10;

// One line on frame times: `what` names the frames summed up.
void printFrameTimes(const std::string& what, std::span<const double> seconds) {
    const eng::FrameTimeSummary t = eng::summarizeFrames(seconds);
    std::printf(
        "frame time %s over %d frames: median %.2f ms, 95th percentile %.2f ms, 99th percentile %.2f ms, "
        "worst %.2f ms, mean %.2f ms\n",
        what.c_str(), t.frames, t.medianMs, t.p95Ms, t.p99Ms, t.worstMs, t.meanMs);
}

// Which part of the run frame `i` belongs to: before the start level was up, its entry, play.
const char* partOf(size_t i, size_t levelLoad) {
    if (levelLoad == 0 || i < levelLoad) return levelLoad == 0 ? "play" : "start";
    return i < levelLoad + kEntryFrames ? "entry" : "play";
}

// Each frame's time to `path`, one line a frame; false (with the reason) when it cannot be written.
bool writeFrameTimes(const std::string& path, std::span<const double> seconds, size_t levelLoad) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "sanshi: cannot write the frame times to %s\n", path.c_str());
        return false;
    }
    std::fprintf(f, "# frame\tms\tpart\n");
    for (size_t i = 0; i < seconds.size(); ++i)
        std::fprintf(f, "%zu\t%.3f\t%s\n", i, seconds[i] * 1000.0, partOf(i, levelLoad));
    return std::fclose(f) == 0;
}

// The level's entry (see kEntryFrames) and its play, each summed up on a line of its own.
void printLevelFrames(int level, std::span<const double> seconds, size_t load) {
    if (load >= seconds.size()) return;
    const auto entry = seconds.subspan(load, std::min(kEntryFrames, seconds.size() - load));
    const eng::FrameTimeSummary e = eng::summarizeFrames(entry);
    std::printf("level %d entry over its first %d frames: worst %.2f ms, its first frame %.2f ms\n", level, e.frames,
                e.worstMs, entry.front() * 1000.0);
    if (load + kEntryFrames < seconds.size())
        printFrameTimes("in level " + std::to_string(level) + " after its entry", seconds.subspan(load + kEntryFrames));
}

// Presses the HUD's button of a view, as a player's tap on it would.
void pressViewButton(eng::World& world, sanshi::CameraLook view) {
    // A scene without the HUD, such as one that has been left meanwhile, makes the press do
    // nothing.
    auto* hud = world.findObjectOfType<sanshi::UImanager>();
    if (!hud) return;
    eng::Ref<eng::Button>& b = view == sanshi::CameraLook::Right ? hud->button_right
                               : view == sanshi::CameraLook::Top ? hud->button_top
                                                                 : hud->button_forward;
    // A button that refuses clicks at this moment ignores the press; it is not tried again later.
    if (b && b->acceptsClicks()) b->onClick.invoke();
}

// Where start-up time goes, from the start of main() on.
struct StartClock {
    using Clock = std::chrono::steady_clock;
    // last is initialised from start, so start must be declared first; the first lap then counts
    // from the clock's creation.
    Clock::time_point start = Clock::now(), last = start;
    double sounds = 0;
    double lap() {  // seconds since the last lap
        // The time is read once for both the result and the new mark, so no time is lost between
        // laps.
        const Clock::time_point now = Clock::now();
        const double s = std::chrono::duration<double>(now - last).count();
        last = now;
        return s;
    }
    double sinceStart() const { return std::chrono::duration<double>(Clock::now() - start).count(); }
};

// The game proper: the start screen, whose manager opens the start level through its own
// level load; a requested view is pressed a moment after that level is up.
int play(const Args& args, StartClock& clock, eng::ClipMaker* sounds) {
    eng::World world;
    if (!args.start.dataDir.empty()) world.app().setDataPath(args.start.dataDir);
    eng::SdlPlatform platform(world);
    if (!platform.open(args.platform)) return 1;
    clock.lap();
    platform.setFont(sanshi::loadBuiltFont(args.start.contentDir));
    const double font = clock.lap();
    world.setBuildList(args.demo ? std::vector<eng::SceneBuilder>{sanshi::buildDemoScene}
                                 : sanshi::buildList(args.start));
    world.loadSceneNow(0);
    const double scene = clock.lap();
    bool first = platform.frame();
    // The sounds are made from now on, beside the frames: none of them held up the first.
    if (sounds) sounds->start();
    std::printf(
        "start-up: window %.0f ms, GL %.0f ms, font %.0f ms, sounds %.0f ms, first scene %.0f ms, "
        "first frame %.0f ms; first frame shown %.0f ms after start\n",
        platform.windowSeconds() * 1000, platform.glSeconds() * 1000, font * 1000, clock.sounds * 1000, scene * 1000,
        clock.lap() * 1000, clock.sinceStart() * 1000);
    std::fflush(stdout);
    const int viewScene = args.start.view && args.start.level > 0 ? args.start.level + 1 : -1;
    int framesInLevel = 0;
    size_t levelUpAt = 0;  // frames drawn before the start level was up
    while (first && platform.frame()) {
        if (args.start.level > 0 && world.activeSceneIndex() == args.start.level + 1 && !levelUpAt)
            levelUpAt = platform.frameSeconds().size();
        if (world.activeSceneIndex() != viewScene) continue;
        if (++framesInLevel == 10) pressViewButton(world, *args.start.view);
    }
    // The last frame's readback and PNG are no part of drawing it: told apart.
    std::vector<double> seconds = platform.frameSeconds();
    if (!seconds.empty()) seconds.back() -= platform.screenshotSeconds();
    const size_t levelLoad = levelUpAt > 0 ? levelUpAt - 1 : 0;  // the frame that loaded the level
    const bool timesWritten = args.frameTimesFile.empty() || writeFrameTimes(args.frameTimesFile, seconds, levelLoad);
    if (args.platform.screenshotPath.empty()) {
        std::printf("played %zu frames in %.1f s\n", seconds.size(), clock.sinceStart());
        return timesWritten ? 0 : 1;
    }
    if (!platform.screenshotWritten()) return 1;
    printMemory(platform.gpuBytes());
    if (levelUpAt > 0) printLevelFrames(args.start.level, seconds, levelLoad);
    std::printf("screenshot: %.2f ms to read the last frame back and write it\n", platform.screenshotSeconds() * 1000);
    if (seconds.size() > 1) printFrameTimes("after the first, the screenshot apart,", std::span(seconds).subspan(1));
    return timesWritten ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    StartClock clock;
    Args args;
    if (!parse(argc, argv, args)) return usageError();
    if (args.help) return std::fputs(kUsage, stdout) < 0;
    if (args.version) return std::printf("sanshi %s\n", SANSHI_VERSION) < 0;
    const bool drawing = !args.picturesDir.empty() || !args.iconDir.empty() || !args.webIconDir.empty();
    const bool offscreenWork = !args.platform.screenshotPath.empty() || drawing;
    if (offscreenWork && !eng::SdlPlatform::displayAvailable()) {
        // A picture needs no screen: draw into an offscreen GL ES surface.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (!eng::SdlPlatform::displayAvailable()) {
        std::fprintf(stderr, "sanshi: no display here; try --screenshot FILE --frames N to render offscreen\n");
        return 1;
    }
    const sanshi::ContentFolder content =
        sanshi::findContentFolder(args.start.contentDir, eng::executablePath(argv[0]));
    // On a damaged folder the game still opens (its scenes log why and show level select);
    // the picture tools have nothing to draw.
    args.start.contentDir = content.dir;
    if (!content && drawing) {
        std::fprintf(stderr, "sanshi: %s\n", content.problem.c_str());
        return 1;
    }
    clock.lap();
    // A muted game or a picture tool may never sound: its clips are made when first played. A
    // game that sounds has them made on a thread of their own once its first frame is shown.
    const bool silent = args.platform.mute || drawing;
    std::unique_ptr<eng::ClipMaker> sounds;
    if (silent)
        sanshi::makeGameSounds(sanshi::SoundMaking::OnFirstUse);
    else
        sounds = sanshi::makeGameSoundsLater();
    clock.sounds = clock.lap();
    if (drawing) {
        args.platform.mute = true;
        if (!args.iconDir.empty()) return sanshi::drawIcon(args.iconDir, args.start, args.platform);
        if (!args.webIconDir.empty()) return sanshi::drawWebIcons(args.webIconDir, args.start, args.platform);
        return drawSolutionPictures(args.picturesDir, args.start, args.platform);
    }
    return play(args, clock, sounds.get());
}
