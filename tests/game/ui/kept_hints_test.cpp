// A bought hint stays bought for its level until the level is won: through 重来, through a
// restart of the game (its own record in the data folder), and merged with another game's.
#include <optional>

#include "engine/core/log.h"
#include "game/flow/flow_world.h"
#include "game/game/hint_record.h"
#include "game/ui/answer_panel.h"
#include "game/ui/infor_panel.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using flowtest::kBom;
using sanshi::GameManager;
using sanshi::InforPanel;

TEST(HintRecordText, ReadsLevelNumbersAndRefusesAnythingElse) {
    struct Case {
        const char* text;
        std::optional<std::set<int>> levels;
    };
    const Case cases[] = {
        {"", std::set<int>{}},
        {"3", std::set<int>{3}},
        {"26 3 3", std::set<int>{3, 26}},
        {" 1  999 ", std::set<int>{1, 999}},
        {"0", std::nullopt},
        {"1000", std::nullopt},
        {"-2", std::nullopt},
        {"3 x", std::nullopt},
        {"3,4", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(sanshi::hints::Parse(c.text), c.levels) << '"' << c.text << '"';
    EXPECT_EQ(sanshi::hints::Format({26, 3, 7}), "3 7 26");
    EXPECT_EQ(sanshi::hints::Parse(sanshi::hints::Format({1, 30, 999})), (std::set<int>{1, 30, 999}));
}

// A game on the data folder; `restart()` ends it and starts another, as a player closing and
// opening the game would.
struct KeptHints : ::testing::Test {
    DataDir data;
    std::optional<FlowWorld> f;

    void start() {
        f.reset();
        f.emplace(data);
        for (int k : {1, 2}) {
            std::string path = "Level 3/" + std::to_string(k);
            eng::Assets::registerTexture(path, std::make_shared<eng::Texture>(path, 4, 4));
        }
        flowtest::StartGame(*f, flowtest::HudScenes(4));
    }
    void enter(int level) {
        GameManager::LoadLevel(level);
        f->settle();
    }
    std::vector<InforPanel*> dialogs() { return f->world.findObjectsOfType<InforPanel>(); }
    bool panelShown() { return f->world.findObjectOfType<sanshi::AnswerPanel>() != nullptr; }
    void tapHint() {
        f->tap(*f->find("Hint"));
        f->settle();
    }
    // 提示, 好的, the video to its end.
    void buyHint() {
        tapHint();
        ASSERT_EQ(dialogs().size(), 1u);
        ASSERT_EQ(dialogs()[0]->msgText->text, "观看广告获得提示");
        f->tap(dialogs()[0]->button1->gameObject());
        f->settle();
        ASSERT_TRUE(f->ads->showing());
        f->ads->finish(eng::ShowResult::Finished);
        f->frames(1);
        ASSERT_TRUE(panelShown());
    }
    // 提示 shows the pictures at once: no offer, no video.
    void expectShownFree(const char* when) {
        const size_t videos = f->ads->shown.size();
        tapHint();
        EXPECT_TRUE(dialogs().empty()) << when;
        EXPECT_TRUE(panelShown()) << when;
        EXPECT_EQ(f->ads->shown.size(), videos) << when;
    }
    void expectOffered(const char* when) {
        tapHint();
        ASSERT_EQ(dialogs().size(), 1u) << when;
        EXPECT_EQ(dialogs()[0]->msgText->text, "观看广告获得提示") << when;
        EXPECT_FALSE(panelShown()) << when;
    }
};

TEST_F(KeptHints, ABoughtHintStaysThroughRestartAndARestartOfTheGameUntilTheLevelIsWon) {
    start();
    enter(3);
    buyHint();
    EXPECT_EQ(data.read("hints.da"), std::string(kBom) + "3");
    f->tap(*f->find("Reback"));  // 重来
    f->settle();
    expectShownFree("after 重来");

    start();
    enter(3);
    expectShownFree("after a restart of the game");

    enter(2);
    expectOffered("on another level");

    start();
    enter(3);
    sanshi::MessageManager::Run(sanshi::MsgKey::Win);
    EXPECT_EQ(data.read("hints.da"), std::string(kBom)) << "given up once won";
    f->tap(*f->find("Reback"));
    f->settle();
    expectOffered("after the win");
}

// A damaged record costs at most a video: it is named, read as none, and replaced at the next
// purchase.
TEST_F(KeptHints, ADamagedRecordIsNamedAndHoldsNoHint) {
    for (const char* damage : {"3 x", "0", "3\n4", "\xFF\xFE"}) {
        data.write("hints.da", std::string(kBom) + damage);
        eng::log::Capture log;
        start();
        EXPECT_TRUE(log.contains(data.file("hints.da") + "\" is damaged", eng::log::Level::Warning)) << damage;
        enter(3);
        expectOffered(damage);
    }
    f->tap(dialogs()[0]->button1->gameObject());
    f->settle();
    f->ads->finish(eng::ShowResult::Finished);
    f->frames(1);
    EXPECT_EQ(data.read("hints.da"), std::string(kBom) + "3");
}

// Two games on one data folder (two tabs): the hints either bought are kept by both.
TEST_F(KeptHints, AnotherGamesRecordIsTakenInAsAUnion) {
    start();
    enter(3);
    buyHint();
    data.write("hints.da", std::string(kBom) + "2 4");  // the other game bought 2 and 4, not 3
    eng::files::changeObserver()(data.file("hints.da"));
    for (int level : {2, 3, 4}) EXPECT_TRUE(GameManager::HintBought(level)) << level;
    EXPECT_FALSE(GameManager::HintBought(1));
    enter(2);
    expectShownFree("a hint the other game bought");
    GameManager::KeepHint(1);
    EXPECT_EQ(data.read("hints.da"), std::string(kBom) + "1 2 3 4");
}

}  // namespace
