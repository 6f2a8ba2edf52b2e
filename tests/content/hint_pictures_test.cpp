// Which moments of a recorded solution become hint pictures, the step written over each, and
// the captions on a shipped level's hint screen.
#include "content/hint_pictures.h"

#include <filesystem>

#include "content/level_loader.h"
#include "content/scenes.h"
#include "game/flow/flow_world.h"
#include "game/ui/answer_panel.h"
#include "game/ui/infor_panel.h"
#include "game/world/camera_controller.h"
#include "test_content.h"

namespace {

using sanshi::HintPicture;

// Wraps a bare comma-separated step list into a solution object, so a case holds nothing but its
// steps, and pairs each picture's step index with its caption. Text that doesn't parse records a
// failure and gives an empty list, and the solution isn't dereferenced.
std::vector<std::pair<size_t, std::string>> Chosen(const std::string& steps) {
    std::string error;
    auto solution = sanshi::parseSolution("{ \"steps\": [" + steps + "] }", "test.solution.json", error);
    EXPECT_TRUE(solution) << error;
    std::vector<std::pair<size_t, std::string>> out;
    if (solution)
        for (const HintPicture& p : sanshi::hintPictures(*solution)) out.emplace_back(p.afterStep, p.caption);
    return out;
}

TEST(HintPictures, EachTurnTheStandBeforeItAndTheEndArePicturedWithTheirStep) {
    struct Case {
        const char* name;
        const char* steps;
        std::vector<std::pair<size_t, std::string>> want;
    };
    // The first number is a zero-based index into all steps, while the caption counts from one and
    // leaves out waits. In the first case the right view has index 2 after a tap and a wait, yet
    // reads 第2步. A return to the orig view gets no picture but still counts, so the top view at
    // index 5 is 第5步.
    const Case cases[] = {
        {"a walk to where the turn needs, then the turn",  // the shape of level 26
         R"({"tap":[1,2,1]}, {"wait":1}, {"view":"right"}, {"tap":[4,1,3]}, {"view":"orig"}, {"view":"top"}, {"tap":[4,0,1]})",
         {{0, "第1步：走到这里"}, {2, "第2步：点右视"}, {5, "第5步：点顶视"}, {6, "第6步：走到这里"}}},
        {"a turn first",
         R"({"view":"forward"}, {"tap":[1,0,1]}, {"view":"orig"}, {"tap":[2,0,1]})",
         {{0, "第1步：点正视"}, {3, "第4步：走到这里"}}},
        {"only the last walk before the turn",
         R"({"tap":[1,0,1]}, {"tap":[2,0,1]}, {"view":"right"}, {"tap":[3,0,1]})",
         {{1, "第2步：走到这里"}, {2, "第3步：点右视"}, {3, "第4步：走到这里"}}},
        {"a tap in an axis view before another turn is no stand",
         R"({"view":"right"}, {"tap":[1,0,1]}, {"view":"top"}, {"tap":[2,0,1]})",
         {{0, "第1步：点右视"}, {2, "第3步：点顶视"}, {3, "第4步：走到这里"}}},
        {"past four: the first three and the end",
         R"({"view":"right"}, {"tap":[1,0,1]}, {"view":"top"}, {"tap":[1,0,2]}, {"view":"forward"}, {"tap":[1,0,3]},
            {"view":"right"}, {"tap":[1,0,4]})",
         {{0, "第1步：点右视"}, {2, "第3步：点顶视"}, {4, "第5步：点正视"}, {7, "第8步：走到这里"}}},
        {"one walk", R"({"tap":[1,0,1]})", {{0, "第1步：走到这里"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Chosen(c.steps), c.want) << c.name;
}

// Level 26 turns on where the character stands before the first turn: its first picture shows
// that stand, not the turned view after it.
TEST(HintPictures, EveryShippedLevelIsPicturedFromBeforeItsFirstTurnWhenAWalkComesFirst) {
    int levels = 0;
    // Stops at the first missing number, so a gap in the numbering would hide the levels after it;
    // the count checked at the end catches a gap before level 26 or an empty folder.
    for (int n = 1; std::filesystem::exists(sanshi::levelFilePath(testcontent::dir(), n)); ++n, ++levels) {
        std::string error;
        auto solution = sanshi::loadSolution(sanshi::solutionFilePath(testcontent::dir(), n), error);
        ASSERT_TRUE(solution) << error;
        const auto pictures = sanshi::hintPictures(*solution);
        ASSERT_FALSE(pictures.empty()) << "level " << n;
        EXPECT_LE(pictures.size(), sanshi::kMaxHintPictures) << "level " << n;
        EXPECT_EQ(pictures.back().afterStep, solution->steps.size() - 1) << "level " << n << " ends pictured";
        // The step count doubles as "no turn found": no index can equal it, and the loop below
        // runs on only while the value is unchanged.
        size_t firstTurn = solution->steps.size();
        for (size_t i = 0; i < solution->steps.size() && firstTurn == solution->steps.size(); ++i)
            if (solution->steps[i].kind == sanshi::SolutionStep::Kind::View) firstTurn = i;
        // Zero means the solution opens with a turn, and the step count means it has none; neither
        // has a walk before a first turn to picture.
        if (firstTurn > 0 && firstTurn < solution->steps.size()) {
            EXPECT_LT(pictures.front().afterStep, firstTurn) << "level " << n;
        }
        std::vector<std::string> captions;
        for (const HintPicture& p : pictures) captions.push_back(p.caption);
        // hintCaptions gets the level's path, not the solution's, so this also checks that it
        // finds the matching solution file by itself.
        EXPECT_EQ(sanshi::hintCaptions(sanshi::levelFilePath(testcontent::dir(), n)), captions) << "level " << n;
    }
    EXPECT_GE(levels, 26);
}

TEST(HintPictures, ALevelWithoutASolutionFileHasNoCaptions) {
    EXPECT_TRUE(sanshi::hintCaptions("/nonexistent/levels/07.json").empty());
    EXPECT_TRUE(sanshi::hintCaptions("/nonexistent/levels/07.txt").empty());
}

// The shipped level 26 through the real build: each picture on its hint screen carries its step,
// large enough to read, in the band above it.
TEST(HintPictures, TheShippedHintScreenWritesEachPicturesStepAboveIt) {
    flowtest::DataDir data;
    // The number in data.da is the saved progress; 30 puts level 26 within what the player has
    // reached.
    data.write("data.da", std::string(flowtest::kBom) + "30");
    data.write("pl.b", "");
    flowtest::FlowWorld f(data);
    // The look is static and outlives a world, so a view left by an earlier test would carry over
    // into this one.
    sanshi::CameraController::cameralook = sanshi::CameraLook::Orig;
    flowtest::StartGame(f, sanshi::buildList(testcontent::options()));
    sanshi::GameManager::LoadLevel(26);
    f.settle();
    f.tap(*f.find("Hint"));
    f.settle();
    auto dialogs = f.world.findObjectsOfType<sanshi::InforPanel>();
    ASSERT_EQ(dialogs.size(), 1u);
    f.tap(dialogs[0]->button1->gameObject());
    f.settle();
    // The fake ad service ends the video only when told to. Finished reports it as watched, which
    // is what opens the answer panel looked up below.
    f.ads->finish(eng::ShowResult::Finished);
    f.frames(2);
    auto* panel = f.world.findObjectOfType<sanshi::AnswerPanel>();
    ASSERT_NE(panel, nullptr);
    const auto want = sanshi::hintCaptions(sanshi::levelFilePath(testcontent::dir(), 26));
    const auto items = panel->content->transform().children();
    ASSERT_FALSE(items.empty());
    // The rectangles and text lines read below depend on the layout, so it is brought up to date
    // first.
    eng::Canvas::layoutAll(f.world);
    for (size_t k = 0; k < items.size(); ++k) {
        eng::GameObject& item = items[k]->gameObject();
        auto* caption = item.getComponentInChildren<eng::Text>();
        ASSERT_NE(caption, nullptr);
        ASSERT_LT(k, want.size());
        EXPECT_EQ(caption->text, want[k]);
        const eng::Rect picture = eng::rectTransformOf(item).screenRect();
        const eng::Rect band = caption->rectTransform().screenRect();
        // Screen y grows upward, so the band's lower edge is held against the picture's upper
        // edge, with half a unit for rounding: a picture ending at 300 allows a band from 299.5.
        EXPECT_GE(band.min.y, picture.max().y - 0.5f) << "the caption stands above its picture, not on it";
        EXPECT_EQ(caption->layoutLines().size(), 1u) << caption->text;
        // At least 70% of the scroll view's width, less one unit for rounding: a view 600 wide
        // needs a picture wider than 419.
        EXPECT_GT(picture.width(), 0.7f * eng::rectTransformOf(*f.find("ScrollView")).screenRect().width() - 1)
            << "the picture fills its view";
    }
}

}  // namespace
