// The advertising service: main-thread delivery inside a frame, the scripted fake, the stand-in
// video panel and the settings file.
#include "engine/ads/ads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/ads/fake_ads.h"
#include "engine/ads/stand_in_ads.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "fifo.h"
#include "test_content.h"

using eng::ShowResult;

namespace {

// Drives the advertising service frame by frame and compares the exact run of listener calls with
// what each request should cause. A Recorder turns callbacks into strings; FakeWorld pairs it with
// a service whose videos end when the test says so, StandInWorld with one that draws a panel and
// counts down by itself. In both, a request only queues its calls and a later world.step hands
// them out, so a test must step before it reads them. The settings tests write small JSON files,
// then check the loaded values and the captured warnings.
constexpr float kDt = 1.0f / 60.0f;
// The expected strings below spell this name out, so changing it here alone breaks the
// comparisons.
const std::string kPlacement = "Rewarded_Android";

// Keeps the calls as text in arrival order, so one vector comparison checks kind, placement,
// result and sequence together.
class Recorder : public eng::AdsListener {
public:
    std::vector<std::string> calls;
    // Runs after the finish is recorded, so a hook that throws still leaves its entry; left empty,
    // nothing runs.
    std::function<void()> onFinish;
    void onAdsReady(const std::string& p) override { calls.push_back("ready " + p); }
    // The message is dropped: tests see that an error came and where in the sequence, not its
    // wording.
    void onAdsError(const std::string&) override { calls.push_back("error"); }
    void onAdsStart(const std::string& p) override { calls.push_back("start " + p); }
    void onAdsFinish(const std::string& p, ShowResult r) override {
        calls.push_back("finish " + p + " " + eng::toString(r));
        if (onFinish) onFinish();
    }
};

// The world is declared first because ads is a raw pointer to the service handed over to its Ads
// system.
struct FakeWorld {
    eng::World world;
    eng::FakeAds* ads = world.system<eng::Ads>().setService(std::make_unique<eng::FakeAds>());
    Recorder listener;
    FakeWorld() {
        ads->initialize("1234567", false);
        ads->addListener(&listener);
    }
    void frame() { world.step(kDt); }
};

}  // namespace

TEST(AdsDelivery, ListenerCallsArriveInTheNextFrameNotInsideTheRequest) {
    FakeWorld f;
    ASSERT_TRUE(f.ads->isReady(kPlacement));
    f.ads->show(kPlacement);
    EXPECT_TRUE(f.listener.calls.empty());
    f.frame();
    EXPECT_EQ(f.listener.calls, (std::vector<std::string>{"start Rewarded_Android"}));
    EXPECT_FALSE(f.ads->isReady(kPlacement));  // busy while showing
    f.ads->finish(ShowResult::Finished);
    // Ending the video is queued as well: the one call so far is still the start.
    EXPECT_EQ(f.listener.calls.size(), 1u);
    f.frame();
    EXPECT_EQ(f.listener.calls.back(), "finish Rewarded_Android finished");
    EXPECT_EQ(f.ads->shown, (std::vector<std::string>{kPlacement}));
}

// A refused show still ends in a finish, so a caller waiting for one is not left hanging; the
// error comes before it.
TEST(AdsDelivery, AShowThatCannotRunReportsAnErrorAndFinishesFailed) {
    struct Case {
        const char* what;
        bool initialise, ready, alreadyShowing;
    };
    // Each case breaks one condition: the second sets ready but skips initialize, so readiness
    // alone must not be enough.
    for (Case c : {Case{"not ready", true, false, false}, Case{"not initialised", false, true, false},
                   Case{"already showing", true, true, true}}) {
        eng::World world;
        auto* ads = world.system<eng::Ads>().setService(std::make_unique<eng::FakeAds>());
        Recorder r;
        ads->addListener(&r);
        if (c.initialise) ads->initialize("1234567", false);
        ads->ready = c.ready;
        if (c.alreadyShowing) ads->show(kPlacement);
        // Delivers the start of the first show in the last case; clearing afterwards leaves just
        // the refused request's calls to compare.
        world.step(kDt);
        r.calls.clear();
        EXPECT_FALSE(ads->isReady(kPlacement)) << c.what;
        ads->show(kPlacement);
        world.step(kDt);
        EXPECT_EQ(r.calls, (std::vector<std::string>{"error", "finish Rewarded_Android failed"})) << c.what;
        // The refused request is not listed as shown; the 1 in the last case is the earlier show
        // that was accepted.
        EXPECT_EQ(ads->shown.size(), c.alreadyShowing ? 1u : 0u) << c.what;
    }
}

TEST(AdsDelivery, EveryListenerGetsEveryCallAndDestroyedOnesAreSkipped) {
    FakeWorld f;
    Recorder second;
    auto third = std::make_unique<Recorder>();
    f.ads->addListener(&second);
    f.ads->addListener(&second);  // once only
    f.ads->addListener(third.get());
    EXPECT_EQ(f.ads->listenerCount(), 3u);
    // Queued while the third listener is alive and delivered after it is gone, so delivery itself
    // must notice the loss.
    f.ads->emitFinish(kPlacement, ShowResult::Skipped);
    third.reset();
    f.frame();
    EXPECT_EQ(f.listener.calls, (std::vector<std::string>{"finish Rewarded_Android skipped"}));
    // Added twice, the second listener still holds one finish, just like the first.
    EXPECT_EQ(second.calls, f.listener.calls);
    EXPECT_EQ(f.ads->listenerCount(), 2u);
}

TEST(AdsDelivery, AListenerThatRaisesIsReportedAndTheOthersStillHearIt) {
    FakeWorld f;
    Recorder after;
    // The throwing listener was registered in FakeWorld's constructor, ahead of the one that must
    // still be reached.
    f.listener.onFinish = [] { throw std::runtime_error("reward failed"); };
    f.ads->addListener(&after);
    // Capture starts before the frame because the exception is raised and logged during delivery,
    // not in emitFinish.
    eng::log::Capture capture;
    f.ads->emitFinish(kPlacement, ShowResult::Finished);
    f.frame();
    EXPECT_TRUE(capture.contains("reward failed", eng::log::Level::Error));
    EXPECT_EQ(after.calls.size(), 1u);
}

TEST(AdsDelivery, CallsRaisedWhileDeliveringWaitForTheNextFrame) {
    FakeWorld f;
    // Queued before chain is added, yet chain hears it: a call goes to the listeners registered
    // when it is delivered.
    f.ads->emitReady(kPlacement);
    f.listener.onFinish = nullptr;
    // Asks for a video from inside a callback, which queues a start while the queue is being
    // delivered.
    struct ShowOnReady : eng::AdsListener {
        eng::FakeAds* ads;
        void onAdsReady(const std::string& p) override { ads->show(p); }
        void onAdsFinish(const std::string&, ShowResult) override {}
    } chain;
    // A type with virtual functions is no aggregate, so the pointer is set by hand, before the
    // frame that uses it.
    chain.ads = f.ads;
    f.ads->addListener(&chain);
    f.frame();
    // Were the queue drained until empty, the start would already stand here beside the ready.
    EXPECT_EQ(f.listener.calls, (std::vector<std::string>{"ready Rewarded_Android"}));
    f.frame();
    EXPECT_EQ(f.listener.calls.back(), "start Rewarded_Android");
}

TEST(AdsInitialise, RepeatedCallsKeepTheFirstGameIdAndWarnOnAnotherOrAMalformedOne) {
    eng::FakeAds ads;
    eng::log::Capture capture;
    ads.initialize("1234567", false);
    ads.initialize("1234567", false);
    EXPECT_EQ(capture.count(eng::log::Level::Warning), 0u);
    // A second id is warned about and ignored, along with its test mode flag, while the call
    // itself is still counted.
    ads.initialize("7654321", true);
    EXPECT_EQ(ads.gameId(), "1234567");
    EXPECT_FALSE(ads.testMode());
    EXPECT_EQ(ads.initializeCount(), 3);
    EXPECT_TRUE(capture.contains("7654321", eng::log::Level::Warning));

    // A fresh service, because the first one already holds an id and would object to the
    // difference instead.
    eng::FakeAds other;
    other.initialize("12a4567", false);
    EXPECT_TRUE(capture.contains("not 7 decimal digits", eng::log::Level::Warning));
    // Form is all that counts, so seven zeros pass.
    for (const char* id : {"1234567", "0000000"}) EXPECT_TRUE(eng::isValidAdsGameId(id)) << id;
    // The last id opens with a full-width digit: seven characters, but nine bytes in UTF-8, and
    // not all ASCII digits.
    for (const char* id : {"", "123456", "12345678", "12345 7", "１234567"})
        EXPECT_FALSE(eng::isValidAdsGameId(id)) << id;
}

// ---- the stand-in ----

namespace {
struct StandInWorld {
    eng::World world;
    eng::StandInAds* ads = nullptr;
    Recorder listener;
    explicit StandInWorld(bool ready = true, float seconds = 3) {
        // Fixes the coordinates the tests tap and probe: the centre is (360, 640) and the far
        // corner just inside (720, 1280).
        world.app().setScreenSize(720, 1280);
        eng::AdsSettings s;
        s.videoReady = ready;
        s.videoSeconds = seconds;
        s.placements = {kPlacement};
        world.system<eng::Ads>().configure(s);
        ads = dynamic_cast<eng::StandInAds*>(&world.system<eng::Ads>().service());
        ads->initialize("1234567", false);
        ads->addListener(&listener);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
    // Searches below the panel by object name and gives null for an unknown one. It reads through
    // the panel, so call it while a video is showing.
    eng::Text* text(const char* name) {
        eng::GameObject* p = ads->panel();
        for (auto* t : p->getComponentsInChildren<eng::Text>())
            if (t->gameObject().name() == name) return t;
        return nullptr;
    }
};
}  // namespace

TEST(StandInAds, AnnouncesConfiguredPlacementsReadyAfterInitialise) {
    StandInWorld s;
    ASSERT_NE(s.ads, nullptr);
    // The listener joined after initialize and still hears the announcement, since that waits for
    // the frame.
    s.frames(1);
    EXPECT_EQ(s.listener.calls, (std::vector<std::string>{"ready Rewarded_Android"}));
    StandInWorld off(false);
    off.frames(1);
    EXPECT_TRUE(off.listener.calls.empty());
    EXPECT_FALSE(off.ads->isReady(kPlacement));
}

TEST(StandInAds, TheVideoCountsDownAndFinishes) {
    StandInWorld s(true, 3);
    s.ads->show(kPlacement);
    // The panel is up as soon as show returns, without a step, unlike the listener calls.
    ASSERT_TRUE(s.ads->showing());
    EXPECT_EQ(s.text("Title")->text, "广告");
    EXPECT_EQ(s.text("Countdown")->text, "3");
    s.frames(70);  // a little over one second
    // The countdown rounds up: 70 frames are about 1.17 s, which leaves 1.83 s and reads 2.
    EXPECT_EQ(s.text("Countdown")->text, "2");
    // The panel covers the whole screen, so taps cannot reach the game behind it.
    auto& events = s.world.system<eng::EventSystem>();
    for (eng::Vec2 p : {eng::Vec2{1, 1}, eng::Vec2{360, 640}, eng::Vec2{719, 1279}})
        EXPECT_TRUE(events.isPointerOverUI(p));
    // Brings the total to 190 frames, about 3.17 s, just past the three seconds of the video.
    s.frames(120);
    EXPECT_FALSE(s.ads->showing());
    // One more frame so that a finish queued as the video ended is delivered before it is read.
    s.frames(1);
    EXPECT_EQ(s.listener.calls.back(), "finish Rewarded_Android finished");
    EXPECT_FALSE(events.isPointerOverUI({360, 640}));
    EXPECT_TRUE(s.ads->isReady(kPlacement));
}

TEST(StandInAds, TheSkipButtonSkips) {
    StandInWorld s;
    s.ads->show(kPlacement);
    s.frames(1);
    eng::Transform* backdrop = s.ads->panel()->transform().find("Backdrop");
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(backdrop->find("Skip"), nullptr);
    eng::GameObject* skip = &backdrop->find("Skip")->gameObject();
    eng::Vec2 centre = skip->getComponent<eng::RectTransform>()->screenRect().center();
    // Screen y grows upwards, so the upper half lies above 640.
    EXPECT_GT(centre.x, 360);  // upper-right
    EXPECT_GT(centre.y, 640);
    auto* label = skip->getComponentInChildren<eng::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "跳过");
    s.world.system<eng::Input>().tap(centre);
    // A tap needs two frames, one for the press and one for the release; the third lets the finish
    // arrive.
    s.frames(3);
    EXPECT_FALSE(s.ads->showing());
    int finishes = 0;
    // rfind with position 0 is a prefix test, and its true or false adds 1 or 0.
    for (auto& c : s.listener.calls) finishes += c.rfind("finish", 0) == 0;
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(s.listener.calls.back(), "finish Rewarded_Android skipped");
}

// Escape or Back during a full-screen video is the video's: nothing behind it reads the key.
TEST(StandInAds, TheVideoTakesEscapeForItselfAndGivesItBackWhenItEnds) {
    StandInWorld s(true, 1);
    eng::Input& input = s.world.system<eng::Input>();
    s.ads->show(kPlacement);
    input.pressEscape();
    s.frames(1);
    EXPECT_FALSE(input.escapePressed());
    EXPECT_TRUE(s.ads->showing()) << "Escape neither skips nor closes the video";
    // With the frame before, 71 frames or about 1.18 s: the one-second video runs out although
    // Escape was pressed.
    s.frames(70);
    ASSERT_FALSE(s.ads->showing());
    EXPECT_EQ(s.listener.calls.back(), "finish Rewarded_Android finished");
    input.pressEscape();
    s.frames(1);
    // The same press and step as before now leave the key readable, so the video was what took it.
    EXPECT_TRUE(input.escapePressed());
}

TEST(StandInAds, NotReadyMeansNoPanel) {
    StandInWorld s(false);
    s.ads->show(kPlacement);
    EXPECT_FALSE(s.ads->showing());
    s.frames(1);
    // The same pair of calls as a refused show on the fake, so game code can treat both services
    // alike.
    EXPECT_EQ(s.listener.calls, (std::vector<std::string>{"error", "finish Rewarded_Android failed"}));
}

// ---- settings ----

namespace {
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& text) {
        // The test's name keeps tests from sharing a file; two of these alive in one test would
        // share one path.
        path = (std::filesystem::temp_directory_path() /
                ("sanshi_ads_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json"))
                   .string();
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // anything reads it.
        std::ofstream(path) << text;
    }
    ~TempFile() { std::filesystem::remove(path); }
};
}  // namespace

TEST(AdsSettings, ReadsTheConfigurationFile) {
    // The unknown key "other" must not disturb the reading of the known ones.
    TempFile f(
        R"({"adsGameId": "3141592", "adsReady": false, "adsVideoSeconds": 2.5, "adsPlacements": ["Rewarded_Android"], "other": 1})");
    eng::AdsSettings s = eng::loadAdsSettings(f.path);
    EXPECT_EQ(s.gameId, "3141592");
    EXPECT_FALSE(s.videoReady);
    EXPECT_FLOAT_EQ(s.videoSeconds, 2.5f);
    EXPECT_EQ(s.placements, (std::vector<std::string>{kPlacement}));
}

TEST(AdsSettings, BadFilesAndValuesAreReportedAndDefaultsStandIn) {
    struct Case {
        const char* text;  // nullptr: no file
        const char* reported;
    };
    for (Case c :
         {Case{nullptr, "not found"}, Case{"{ broken", "not a JSON object"}, Case{"[1, 2]", "not a JSON object"},
          Case{R"({"adsGameId": 3141592})", "\"adsGameId\" has the wrong type"},
          Case{R"({"adsVideoSeconds": -1})", "must be positive"}}) {
        eng::log::Capture capture;
        // Declared outside the if so the file outlives the load; it stays empty for the
        // missing-file case.
        std::optional<TempFile> file;
        std::string path = "/nonexistent/sanshi/config.json";
        if (c.text) {
            file.emplace(c.text);
            path = file->path;
        }
        eng::AdsSettings s = eng::loadAdsSettings(path);
        EXPECT_TRUE(capture.contains(c.reported, eng::log::Level::Warning)) << (c.text ? c.text : "missing");
        EXPECT_TRUE(capture.contains(path)) << "the message names the file";
        // A bad value falls back to its default: -1 seconds becomes 5, and a game id given as a
        // number becomes the empty string.
        EXPECT_EQ(s.gameId, "");
        EXPECT_TRUE(s.videoReady);
        EXPECT_FLOAT_EQ(s.videoSeconds, 5);
    }
}

// The settings file is read at every game start: a FIFO in its place must not hold the start
// up, nor a file of gigabytes be read whole; either is named, and the defaults stand in.
TEST(AdsSettings, AFifoOrAnOversizedFileIsRefusedAndDefaultsStandIn) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("sanshi_ads_settings_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here.
    testfifo::make(dir / "fifo/config.json");
    fs::create_directories(dir / "huge");
    {
        // The inner block closes the stream, so its text is written before the file is resized.
        std::ofstream out(dir / "huge/config.json");
        out << R"({"adsGameId": "3141592"})";
    }
    // Grows the file to 64 MiB, far over the 65536 limit. It still begins with a well-formed id,
    // so the empty one checked below shows that nothing was taken from it.
    fs::resize_file(dir / "huge/config.json", 64ull << 20);
    const std::pair<const char*, const char*> cases[] = {
        {"fifo/config.json", " is not a regular file; advertising defaults are used"},
        {"huge/config.json", " is larger than 65536 bytes; advertising defaults are used"},
    };
    for (const auto& [name, reported] : cases) {
        const std::string path = (dir / name).string();
        eng::log::Capture capture;
        const eng::AdsSettings s =
            testfifo::readWithin(dir / "fifo/config.json", [&] { return eng::loadAdsSettings(path); });
        EXPECT_TRUE(capture.contains(path + reported, eng::log::Level::Warning)) << name;
        EXPECT_EQ(s.gameId, "");
    }
    fs::remove_all(dir);
}

TEST(AdsSettings, EnvironmentOverridesTheFile) {
    TempFile f(R"({"adsGameId": "3141592", "adsReady": true})");
    ::setenv("SANSHI_ADS_GAME_ID", "2718281", 1);
    ::setenv("SANSHI_ADS_READY", "0", 1);
    eng::AdsSettings s = eng::loadAdsSettings(f.path);
    ::unsetenv("SANSHI_ADS_GAME_ID");
    ::unsetenv("SANSHI_ADS_READY");
    EXPECT_EQ(s.gameId, "2718281");
    // The text 0 counts as false and wins over the true in the file.
    EXPECT_FALSE(s.videoReady);
    // With the variables unset the file's id returns, so the environment is read at each load and
    // not remembered.
    EXPECT_EQ(eng::loadAdsSettings(f.path).gameId, "3141592");
}

TEST(AdsSettings, TheShippedConfigurationHoldsAWellFormedGameId) {
    eng::log::Capture capture;
    eng::AdsSettings s = eng::loadAdsSettings(sanshi::configFile(testcontent::dir()));
    // A warning here would mean a wrong type or value in the shipped file, hidden at run time by a
    // default.
    EXPECT_EQ(capture.count(eng::log::Level::Warning), 0u);
    EXPECT_TRUE(eng::isValidAdsGameId(s.gameId)) << s.gameId;
    EXPECT_EQ(s.placements, (std::vector<std::string>{kPlacement}));
}
