// The level solver: states reached by different action orders merge, the shortest solution it
// prints replays to a win, and it fails levels with no solution, a search cut short, a par that
// is not the shortest solution's length, or a win by view presses alone. Its bounds (states,
// wall time, memory, the pool of processes) end it, say so at once and leave no process behind.
// Small levels made for the tests live in a content folder of their own.
#include "content/solver.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "content/level_play.h"
#include "content/replay.h"
#include "content/replayed_states.h"
#include "game/flow/flow_world.h"
#include "game/world/camera_controller.h"
#include "test_content.h"

namespace {

namespace fs = std::filesystem;
using sanshi::CameraLook;
using sanshi::LevelProof;
using sanshi::SolutionStep;

SolutionStep tap(int x, int y, int z) {
    return {.kind = SolutionStep::Kind::Tap, .cell = {x, y, z}};
}

SolutionStep view(CameraLook look) {
    return {.kind = SolutionStep::Kind::View, .view = look};
}

std::string level(const std::string& player, const std::string& pieces) {
    return R"({ "format": 1, "title": "测试", "player": )" + player +
           R"(, "camera": { "pivot": [1, 0, 1], "size": 15 }, "pieces": [ )" + pieces + " ] }";
}

// A content folder whose levels are the given texts; settings, font, sounds and pictures are
// the test content folder's.
struct FixtureContent {
    flowtest::DataDir data;
    fs::path dir;

    explicit FixtureContent(const std::vector<std::string>& levels) : dir(fs::path(data.path) / "content") {
        const fs::path shipped = testcontent::dir();
        fs::create_directories(dir / "levels");
        fs::copy_file(shipped / "config.json", dir / "config.json");
        for (const char* sub : {"font", "sounds", "pictures"}) fs::create_directory_symlink(shipped / sub, dir / sub);
        for (size_t i = 0; i < levels.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%02zu.json", i + 1);
            std::ofstream(dir / "levels" / name) << levels[i];
        }
    }
    sanshi::StartOptions options(const std::string& sub) const {
        sanshi::StartOptions o = testcontent::options((fs::path(data.path) / sub).string());
        o.contentDir = dir.string();
        return o;
    }
};

// Two coins at the ends of the start's row, the gate beyond a bend.
const std::string kTwoCoins =
    level("[1, 1, 0]", R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
        { "kind": "ground", "cell": [2, 0, 0] }, { "kind": "ground", "cell": [1, 0, 1] },
        { "kind": "ground", "cell": [1, 0, 2] }, { "kind": "coin", "cell": [0, 1, 0] },
        { "kind": "coin", "cell": [2, 1, 0] }, { "kind": "gate", "cell": [1, 1, 2] })");

// Islands in one row: no walk joins them, but the right view folds the coin and the gate onto
// the character.
const std::string kWonByAViewPress =
    level("[0, 1, 0]", R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [2, 0, 0] },
        { "kind": "ground", "cell": [4, 0, 0] }, { "kind": "coin", "cell": [2, 1, 0] },
        { "kind": "gate", "cell": [4, 1, 0] })");

// The coin's island lies in no row, column or plan neighbourhood of the start's.
const std::string kUnsolvable =
    level("[0, 1, 0]", R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [0, 0, 1] },
        { "kind": "gate", "cell": [0, 1, 1] }, { "kind": "ground", "cell": [4, 3, 4] },
        { "kind": "coin", "cell": [4, 4, 4] })");

// The coin and the gate beside the start; sand leads to a tile walled in by trees, from which
// no walk and no view leads back once the sand has crumbled.
const std::string kSandTrap =
    level("[0, 1, 0]", R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [0, 0, 1] },
        { "kind": "coin", "cell": [0, 1, 1] }, { "kind": "ground", "cell": [-1, 0, 0] },
        { "kind": "gate", "cell": [-1, 1, 0] }, { "kind": "sand", "cell": [1, 0, 0] },
        { "kind": "ground", "cell": [2, 0, 0] }, { "kind": "tree", "cell": [2, 1, 1] },
        { "kind": "tree", "cell": [2, 1, -1] }, { "kind": "tree", "cell": [3, 1, 0] })");

std::string keyAfter(const FixtureContent& content, int levelNumber, const std::vector<SolutionStep>& steps,
                     const std::string& sub) {
    eng::World world;
    sanshi::LevelPlay play(world, content.options(sub), sanshi::kReplayFrame);
    std::string error;
    EXPECT_TRUE(play.enter(levelNumber, error)) << error;
    for (const SolutionStep& s : steps) {
        const sanshi::ActionResult r = play.play(s);
        EXPECT_TRUE(r.played) << s.describe() << ": " << r.error;
    }
    return play.key();
}

TEST(SolverKey, TwoActionOrdersReachingTheSameStateMergeAndADifferentStateDoesNot) {
    FixtureContent content({kTwoCoins});
    const std::string leftFirst = keyAfter(content, 1, {tap(0, 0, 0), tap(2, 0, 0), tap(1, 0, 1)}, "a");
    const std::string rightFirst = keyAfter(content, 1, {tap(2, 0, 0), tap(0, 0, 0), tap(1, 0, 1)}, "b");
    const std::string oneCoinLeft = keyAfter(content, 1, {tap(0, 0, 0), tap(1, 0, 1)}, "c");
    const std::string elsewhere = keyAfter(content, 1, {tap(0, 0, 0), tap(2, 0, 0), tap(1, 0, 0)}, "d");
    const std::string inTheTopView = keyAfter(content, 1, {tap(0, 0, 0), tap(2, 0, 0), view(CameraLook::Top)}, "e");
    EXPECT_EQ(leftFirst, rightFirst) << "both coins taken, the character on the same block";
    EXPECT_NE(leftFirst, oneCoinLeft) << "a coin still there";
    EXPECT_NE(leftFirst, elsewhere) << "the character on another block";
    EXPECT_NE(keyAfter(content, 1, {tap(0, 0, 0), tap(2, 0, 0)}, "f"), inTheTopView) << "another view";
}

TEST(SolverSearch, FindsTheShortestSolutionAndItReplaysToAWin) {
    FixtureContent content({kTwoCoins});
    const LevelProof p = sanshi::solveLevel(1, content.options("solve"));
    ASSERT_TRUE(p.solved) << sanshi::proofLine(p);
    EXPECT_TRUE(p.complete);
    EXPECT_TRUE(p.faults.empty()) << sanshi::proofLine(p);
    // The right view folds both coins of the start's row onto the character, and shows the
    // gate's tile beside it; one walk there wins. No single action collects both coins and wins.
    EXPECT_EQ(p.actions, 2) << sanshi::solutionText(p.steps);
    EXPECT_EQ(p.viewChanges, 1) << sanshi::solutionText(p.steps);
    EXPECT_TRUE(p.replayed);
    EXPECT_TRUE(p.passed()) << sanshi::proofLine(p);
    // Fewer states than action lists: orders that meet were merged.
    EXPECT_LT(p.states, p.tried);
    EXPECT_GT(p.branching, 1.0);
    EXPECT_EQ(p.deadEnds, 0) << "nothing here is spent";
    // The printed solution is a solution file that the replay plays to a win.
    std::string error;
    const auto parsed = sanshi::parseSolution(sanshi::solutionText(p.steps), "printed", error);
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(parsed->steps.size(), p.steps.size());
    EXPECT_TRUE(sanshi::replayLevel(1, *parsed, content.options("replay")).won);
}

TEST(SolverSearch, StatesBeyondSpentSandAreDeadEnds) {
    FixtureContent content({kSandTrap});
    const LevelProof p = sanshi::solveLevel(1, content.options("solve"));
    ASSERT_TRUE(p.solved) << sanshi::proofLine(p);
    EXPECT_EQ(p.actions, 2) << sanshi::solutionText(p.steps) << ": the coin, then the gate";
    EXPECT_TRUE(p.complete);
    EXPECT_GT(p.deadEnds, 0) << sanshi::proofLine(p);
    EXPECT_LT(p.deadEnds, p.states);
    EXPECT_TRUE(p.passed()) << sanshi::proofLine(p);
}

TEST(SolverSearch, ALevelWonByAViewPressAloneIsFlagged) {
    FixtureContent content({kWonByAViewPress});
    const LevelProof p = sanshi::solveLevel(1, content.options("solve"));
    ASSERT_TRUE(p.solved) << sanshi::proofLine(p);
    EXPECT_TRUE(p.viewOnly()) << sanshi::solutionText(p.steps);
    EXPECT_EQ(p.pushes, 0);
    EXPECT_FALSE(p.passed());
    EXPECT_NE(sanshi::proofLine(p).find("FAILED"), std::string::npos);
    EXPECT_NE(sanshi::proofLine(p).find("won by view presses alone"), std::string::npos) << sanshi::proofLine(p);
}

TEST(SolverSearch, ALevelWithoutASolutionFailsAfterEveryStateWasExplored) {
    FixtureContent content({kUnsolvable});
    const LevelProof p = sanshi::solveLevel(1, content.options("solve"));
    EXPECT_FALSE(p.solved);
    EXPECT_TRUE(p.complete) << sanshi::proofLine(p);
    EXPECT_EQ(p.deadEnds, p.states) << "no state leads to a win";
    EXPECT_FALSE(p.passed());
    EXPECT_NE(sanshi::proofLine(p).find("no solution: every reachable state explored"), std::string::npos);
}

TEST(SolverSearch, ASearchCutShortByItsBoundFailsTheLevel) {
    FixtureContent content({kTwoCoins});
    const LevelProof p = sanshi::solveLevel(1, content.options("solve"), {.maxStates = 2});
    EXPECT_FALSE(p.solved);
    EXPECT_FALSE(p.complete);
    EXPECT_EQ(p.states, 2);
    EXPECT_FALSE(p.passed());
    EXPECT_NE(sanshi::proofLine(p).find("no solution within the bounds"), std::string::npos) << sanshi::proofLine(p);
}

TEST(SolverSearch, ASolutionShorterThanParFailsTheLevel) {
    std::string withPar = kTwoCoins;
    withPar.insert(withPar.rfind('}'), R"(, "par": 4 )");
    FixtureContent content({withPar});
    const LevelProof p = sanshi::solveLevel(1, content.options("solve"));
    ASSERT_TRUE(p.solved) << sanshi::proofLine(p);
    EXPECT_EQ(p.par, 4);
    EXPECT_TRUE(p.beatsPar());
    EXPECT_FALSE(p.passed());
    EXPECT_NE(sanshi::proofLine(p).find("shorter than par 4"), std::string::npos) << sanshi::proofLine(p);
}

// The par is the shortest solution's length: one action more or less fails the level, and the
// line says which way it is wrong.
TEST(SolverSearch, AParOtherThanTheShortestSolutionsLengthFailsTheLevelNamingWhichWay) {
    struct Case {
        int par;
        bool passes;
        const char* says;
    };
    for (const Case& c : {Case{1, false, "the shortest solution is longer than par 1"}, Case{2, true, nullptr},
                          Case{3, false, "the shortest solution is shorter than par 3"}}) {
        std::string withPar = kSandTrap;
        withPar.insert(withPar.rfind('}'), R"(, "par": )" + std::to_string(c.par) + " ");
        FixtureContent content({withPar});
        const LevelProof p = sanshi::solveLevel(1, content.options("solve"));
        const std::string line = sanshi::proofLine(p);
        ASSERT_TRUE(p.solved) << line;
        EXPECT_EQ(p.actions, 2) << sanshi::solutionText(p.steps) << ": the coin, then the gate";
        EXPECT_EQ(p.passed(), c.passes) << line;
        EXPECT_EQ(line.find("FAILED") == std::string::npos, c.passes) << line;
        if (c.says) {
            EXPECT_NE(line.find(c.says), std::string::npos) << line;
        }
        EXPECT_EQ(p.par, c.par);
    }
}

// Asked for a verdict only, the search ends at its first win: breadth first, that is a shortest
// solution, the same one the whole search finds, found with fewer states explored.
TEST(SolverSearch, AVerdictAloneStopsAtTheFirstSolutionWithTheSameShortestSolution) {
    FixtureContent content({kSandTrap});
    const LevelProof whole = sanshi::solveLevel(1, content.options("whole"));
    const LevelProof verdict = sanshi::solveLevel(1, content.options("verdict"), {.verdictOnly = true});
    ASSERT_TRUE(whole.solved && verdict.solved) << sanshi::proofLine(verdict);
    EXPECT_EQ(sanshi::solutionText(verdict.steps), sanshi::solutionText(whole.steps));
    EXPECT_TRUE(verdict.passed()) << sanshi::proofLine(verdict);
    EXPECT_TRUE(verdict.stoppedAtWin);
    EXPECT_LT(verdict.expanded, whole.expanded);
    EXPECT_LT(verdict.tried, whole.tried);
    EXPECT_TRUE(verdict.bound.empty()) << "a verdict is no bound: " << verdict.bound;
    const std::string line = sanshi::proofLine(verdict);
    EXPECT_NE(line.find("(stopped at the first solution)"), std::string::npos) << line;
    EXPECT_NE(line.find("dead ends not counted"), std::string::npos) << line;
}

// With fewer processes than states waiting, the states beyond the pool are played again from the
// start when their turn comes; the search finds exactly what it finds with a process per state.
TEST(SolverSearch, StatesBeyondTheProcessPoolAreRebuiltFromTheStartToTheSameProof) {
    FixtureContent content({kSandTrap});
    const LevelProof each = sanshi::solveLevel(1, content.options("each"), {.maxParked = 1 << 20});
    ASSERT_TRUE(each.passed()) << sanshi::proofLine(each);
    EXPECT_EQ(each.rebuilt, 0);
    for (int pool : {0, 2}) {
        const LevelProof p = sanshi::solveLevel(1, content.options("pool"), {.maxParked = pool});
        EXPECT_TRUE(p.passed()) << sanshi::proofLine(p);
        EXPECT_GT(p.rebuilt, 0) << sanshi::proofLine(p);
        EXPECT_EQ(sanshi::solutionText(p.steps), sanshi::solutionText(each.steps));
        EXPECT_EQ(p.states, each.states);
        EXPECT_EQ(p.expanded, each.expanded);
        EXPECT_EQ(p.tried, each.tried);
        EXPECT_EQ(p.deadEnds, each.deadEnds);
        EXPECT_TRUE(p.complete);
    }
}

// A 12 × 12 floor with towers up to six high, four stones, the coin and the gate on tower tops:
// far more states than any bound lets the search see.
std::string largeLevel() {
    std::string pieces;
    auto piece = [&](const char* kind, int x, int y, int z) {
        pieces += std::string(pieces.empty() ? "" : ", ") + R"({ "kind": ")" + kind + R"(", "cell": [)" +
                  std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "] }";
    };
    for (int x = -6; x <= 5; ++x)
        for (int z = -6; z <= 5; ++z) piece("ground", x, 0, z);
    for (int x : {-4, 4})
        for (int z : {-4, 4})
            for (int y = 1; y <= 5; ++y) piece("ground", x, y, z);
    for (int x : {-2, 2})
        for (int z : {-2, 2}) piece("stone", x, 1, z);
    piece("coin", 4, 6, 4);
    piece("gate", -4, 6, -4);
    return R"({ "format": 1, "title": "大", "player": [0, 1, 0], "camera": { "pivot": [0, 0, 0], "size": 30 }, )"
           R"("pieces": [ )" +
           pieces + " ] }";
}

// No state's process outlives the search: every child of this process is gone and gathered.
bool noChildLeft() {
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Each bound ends the search on the large level at once, whichever way its states are kept: one
// line when it is hit (told while the search runs, before its proof), the level failed with that
// bound named, no process left. `maxStates` is the state bound tried.
void ExpectEachBoundToEndTheSearchOfALargeLevelAtOnce(sanshi::StateStore store, int maxStates) {
    FixtureContent content({largeLevel()});
    struct Case {
        sanshi::SolveOptions options;
        std::string says;
    };
    std::vector<Case> cases(3);
    cases[0].options.seconds = 3;
    cases[0].says = "search stopped at its time bound, after ";
    cases[1].options.maxStates = maxStates;
    cases[1].says = "search stopped at its bound of " + std::to_string(maxStates) + " states";
    cases[2].options.maxMegabytes = 1;
    cases[2].says = "search stopped at its memory bound: its processes hold ";
    for (Case& c : cases) {
        SCOPED_TRACE(c.says);
        c.options.states = store;
        std::vector<std::string> notices;
        double noticedAfter = -1;
        const auto began = std::chrono::steady_clock::now();
        c.options.notice = [&](const std::string& line) {
            notices.push_back(line);
            noticedAfter = secondsSince(began);
        };
        const LevelProof p = sanshi::solveLevel(1, content.options("large"), c.options);
        const double took = secondsSince(began);
        const std::string line = sanshi::proofLine(p);
        ASSERT_EQ(notices.size(), 1u) << line;
        EXPECT_EQ(notices[0].rfind(c.says, 0), 0u) << notices[0];
        EXPECT_EQ(p.bound, notices[0]);
        EXPECT_FALSE(p.passed());
        EXPECT_FALSE(p.complete);
        EXPECT_NE(line.find("no solution within the bounds (" + notices[0] + ")"), std::string::npos) << line;
        // Stopped where the bound was hit: what remains is ending the processes (slack for a
        // loaded machine; without the bounds this search runs for hours).
        EXPECT_LT(took - noticedAfter, 10.0) << line;
        EXPECT_LT(took, c.options.seconds + 20) << line;
        EXPECT_TRUE(noChildLeft()) << line;
        if (c.options.maxStates == maxStates) {
            EXPECT_EQ(p.states, maxStates) << line;
        }
    }
}

TEST(SolverBounds, EachBoundEndsTheSearchOfALargeLevelSaysSoAtOnceAndLeavesNoProcess) {
    ExpectEachBoundToEndTheSearchOfALargeLevelAtOnce(sanshi::StateStore::Forked, 40);
}

// Level 8 from its start to the risen bridge: the forward view, the return behind the stone, and
// the two pushes that drop the stone into the garage. `rest` follows.
sanshi::Solution Level8OverTheBridge(std::vector<sanshi::SolutionStep> rest) {
    sanshi::Solution s{{tap(4, 1, 5),
                        view(CameraLook::Forward),
                        tap(1, 1, 3),
                        view(CameraLook::Orig),
                        tap(2, 2, 3),
                        tap(1, 2, 3),
                        {.seconds = 1.5f}}};
    s.steps.insert(s.steps.end(), rest.begin(), rest.end());
    return s;
}

// A walk toward a block beyond the open gate wins on the way; the character then vanishes
// mid-walk, and the replay must not wait for that walk to end.
TEST(SolutionReplay, AWinOnTheWayToAFurtherBlockEndsTheStep) {
    const sanshi::Solution s = Level8OverTheBridge({tap(1, 1, 6), tap(3, 1, 3)});
    flowtest::DataDir data;
    const sanshi::ReplayResult r = sanshi::replayLevel(8, s, testcontent::options(data.path));
    EXPECT_TRUE(r.won) << r.message;
}

// On the gate's tile the forward view folds the coin onto the character and opens the gate
// around it; the return then sets the character into the open gate and wins during the turn.
TEST(SolutionReplay, AReturnThatWinsDuringItsTurnEndsTheStep) {
    const sanshi::Solution s =
        Level8OverTheBridge({tap(1, 1, 5), view(CameraLook::Forward), {.seconds = 0.5f}, view(CameraLook::Orig)});
    flowtest::DataDir data;
    const sanshi::ReplayResult r = sanshi::replayLevel(8, s, testcontent::options(data.path));
    EXPECT_TRUE(r.won) << r.message;
}

}  // namespace

// ---- the states inside this process ----

namespace inprocess {

using sanshi::ActionReport;
using sanshi::ReplayedStates;

constexpr double kFar = 1e18;  // a deadline never reached

// Everything a proof says but its wall times and how its states were kept.
std::string proofFigures(const LevelProof& p) {
    std::string line = sanshi::proofLine(p);
    line = std::regex_replace(line, std::regex(R"(actions tried, [0-9.]+ s \([0-9.]+ s playing)"),
                              "actions tried, (playing");
    line = std::regex_replace(line, std::regex(", [0-9]+ states? played again from the start"), "");
    return line + "\n" + sanshi::solutionText(p.steps);
}

// Each outcome an expansion judged, in order: the action, whether it won, the key reached.
struct Outcomes {
    std::vector<std::string> lines;
    std::vector<ActionReport> reports;
    ReplayedStates::Judge judge() {
        return [this](const ActionReport& r) {
            lines.push_back(r.action.describe() + (r.won ? " wins " : " ") + r.fault + "|" + r.key);
            reports.push_back(r);
            return -1;
        };
    }
};

// The outcomes of every action from the state `path` leads to, in this process.
std::vector<std::string> outcomesFrom(int levelNumber, const sanshi::StartOptions& start,
                                      const std::vector<SolutionStep>& path, const std::string& key) {
    ReplayedStates states(levelNumber, start, sanshi::kReplayFrame, kFar);
    Outcomes seen;
    std::string error;
    EXPECT_EQ(states.expand(1, path, key, seen.judge(), error), ReplayedStates::Expansion::Done) << error;
    return seen.lines;
}

// The same answers, kept either way: the shortest solution, the states, the actions tried, the
// dead ends, the game time played, and the printed line but for its wall times.
TEST(SolverInProcess, FindsWhatTheForkedSearchFindsOnSmallLevels) {
    struct Case {
        const char* name;
        std::string text;  // empty: the shipped level 1
    };
    for (const Case& c : {Case{"two coins", kTwoCoins}, Case{"sand trap", kSandTrap}, Case{"unsolvable", kUnsolvable},
                          Case{"shipped level 1", ""}}) {
        SCOPED_TRACE(c.name);
        std::optional<FixtureContent> content;
        flowtest::DataDir shipped;
        if (!c.text.empty()) content.emplace(std::vector<std::string>{c.text});
        auto options = [&](const std::string& sub) {
            return content ? content->options(sub) : testcontent::options(shipped.path + "/" + sub);
        };
        const LevelProof forked = sanshi::solveLevel(1, options("forked"), {.states = sanshi::StateStore::Forked});
        const LevelProof inside = sanshi::solveLevel(1, options("inside"), {.states = sanshi::StateStore::Replayed});
        EXPECT_EQ(proofFigures(inside), proofFigures(forked));
        EXPECT_EQ(inside.states, forked.states);
        EXPECT_EQ(inside.tried, forked.tried);
        EXPECT_EQ(inside.deadEnds, forked.deadEnds);
        EXPECT_EQ(inside.gameSeconds, forked.gameSeconds);
        EXPECT_EQ(inside.passed(), forked.passed());
        EXPECT_EQ(inside.rebuilt, 0);
        EXPECT_GT(inside.states, 1) << proofFigures(inside);
    }
}

// Level 1's state one action before its win, by its recorded solution: the way there and its key.
struct BeforeTheWin {
    std::vector<SolutionStep> path;
    std::string key;
    sanshi::Solution solution;
};

BeforeTheWin beforeTheWin(const std::string& dataDir) {
    BeforeTheWin b;
    std::string error;
    auto solution = sanshi::loadSolution(sanshi::solutionFilePath(testcontent::dir(), 1), error);
    EXPECT_TRUE(solution) << error;
    if (!solution) return b;
    b.solution = *solution;
    for (const SolutionStep& s : solution->steps)
        if (s.kind != SolutionStep::Kind::Wait) b.path.push_back(s);
    EXPECT_GT(b.path.size(), 1u);
    b.path.pop_back();
    eng::World world;
    sanshi::LevelPlay play(world, testcontent::options(dataDir), sanshi::kReplayFrame);
    EXPECT_TRUE(play.enter(1, error)) << error;
    for (const SolutionStep& s : b.path) EXPECT_TRUE(play.play(s).played) << s.describe();
    b.key = play.key();
    return b;
}

bool anyWins(const std::vector<std::string>& outcomes) {
    return std::any_of(outcomes.begin(), outcomes.end(),
                       [](const std::string& l) { return l.find(" wins ") != std::string::npos; });
}

// A world of the game and the replay that drove it leave their managers, their view and their
// bus listeners behind in process-wide statics (here level 8 left in the forward view, its stone
// pushed, "Win" and the push watched by a replay that is gone). A state made after such a world
// gives every action, the winning one included, the outcome it gives in a process that played
// nothing before.
TEST(SolverInProcess, AStateMadeAfterAnotherWorldHasTheOutcomesItHasAlone) {
    flowtest::DataDir data;
    const sanshi::StartOptions start = testcontent::options(data.path + "/solve");
    const BeforeTheWin state = beforeTheWin(data.path + "/way");
    ASSERT_FALSE(state.key.empty());
    const std::vector<std::string> alone = outcomesFrom(1, start, state.path, state.key);
    ASSERT_TRUE(anyWins(alone)) << "an action from the state wins";
    {
        eng::World other;
        sanshi::LevelPlay play(other, testcontent::options(data.path + "/other"), sanshi::kReplayFrame);
        std::string error;
        ASSERT_TRUE(play.enter(8, error)) << error;
        for (const SolutionStep& s : {tap(4, 1, 5), view(CameraLook::Forward), tap(1, 1, 3)})
            ASSERT_TRUE(play.play(s).played) << s.describe();
        ASSERT_EQ(sanshi::CameraController::cameralook, CameraLook::Forward);
    }  // the world and its replay are gone; what they left in the statics is not
    EXPECT_EQ(outcomesFrom(1, start, state.path, state.key), alone);
}

// A state is made again by the way first found to it; when that way leads elsewhere the
// expansion fails, saying so, and plays none of the state's actions.
TEST(SolverInProcess, AWayThatNoLongerLeadsToItsStateFailsTheExpansion) {
    flowtest::DataDir data;
    ReplayedStates states(1, testcontent::options(data.path), sanshi::kReplayFrame, kFar);
    Outcomes seen;
    std::string error;
    EXPECT_EQ(states.expand(4, {}, "not the start's key", seen.judge(), error), ReplayedStates::Expansion::Failed);
    EXPECT_NE(error.find("state 4 played again from the start (the start) is not the state first reached that way"),
              std::string::npos)
        << error;
    EXPECT_TRUE(seen.lines.empty());
}

// The states' plays save into a data folder of their own, held in memory: the solver's data
// folder stays as it was (here: not even made) after the expansion of a state from which an
// action wins the level, while one replay of the level saves there.
TEST(SolverInProcess, TheStatesPlaysSaveNothingIntoTheSolversDataFolder) {
    flowtest::DataDir data;
    const std::string folder = data.path + "/profile";
    const BeforeTheWin state = beforeTheWin(data.path + "/way");
    ASSERT_FALSE(state.key.empty());
    EXPECT_TRUE(anyWins(outcomesFrom(1, testcontent::options(folder), state.path, state.key)))
        << "an action from the state wins";
    EXPECT_FALSE(fs::exists(folder)) << "a state's play wrote into " << folder;
    ASSERT_TRUE(sanshi::replayLevel(1, state.solution, testcontent::options(folder)).won);
    EXPECT_TRUE(fs::exists(folder) && !fs::is_empty(folder)) << "the control: a played level saves";
}

// The bounds end a search kept in this process as they end a forked one.
TEST(SolverInProcess, EachBoundEndsTheSearchOfALargeLevelAndSaysSoAtOnce) {
    ExpectEachBoundToEndTheSearchOfALargeLevelAtOnce(sanshi::StateStore::Replayed, 12);
}

}  // namespace inprocess
