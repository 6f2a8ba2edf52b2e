// Rewarded videos: the reward runs once, only after a video watched to its end.
#include "game/flow/flow_world.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using sanshi::GameAds;

// Members are built in this order, so the data folder exists before the world that uses it and
// outlives it. rewards holds the name of each reward that ran, in the order they ran.
struct AdsWorld : ::testing::Test {
    DataDir data;
    FlowWorld f{data};
    std::vector<std::string> rewards;
    // The action captures this. The tests keep their GameAds objects as locals, so those are gone
    // before the fixture and its list.
    eng::Action<> reward(const std::string& name) {
        return eng::Action<>([this, name] { rewards.push_back(name); });
    }
    void deliver() { f.frames(1); }
};

TEST_F(AdsWorld, ConstructionInitialisesTheServiceWithTheGameIdAndListens) {
    GameAds ads("1234567", *f.ads);
    EXPECT_TRUE(f.ads->initialized());
    EXPECT_EQ(f.ads->gameId(), "1234567");
    EXPECT_FALSE(f.ads->testMode());
    EXPECT_EQ(f.ads->listenerCount(), 1u);
}

TEST_F(AdsWorld, OnlyTheLatestRequestIsRewardedAndOnlyForAFinishedVideo) {
    GameAds ads("1234567", *f.ads);
    // With no video ready the first request shows nothing, yet the second must replace it: the
    // finished video adds "second" and not "first".
    f.ads->ready = false;
    ads.ShowRewardAds(reward("first"));
    EXPECT_TRUE(f.ads->shown.empty()) << "nothing is shown while no video is ready";
    f.ads->ready = true;
    ads.ShowRewardAds(reward("second"));
    ASSERT_EQ(f.ads->shown, std::vector<std::string>{"Rewarded_Android"});
    f.ads->finish(eng::ShowResult::Finished);
    deliver();
    EXPECT_EQ(rewards, std::vector<std::string>{"second"});
    f.ads->emitFinish("Rewarded_Android", eng::ShowResult::Finished);
    deliver();
    EXPECT_EQ(rewards.size(), 1u) << "a reward runs once";
}

TEST_F(AdsWorld, ASkippedOrFailedVideoKeepsTheRewardForALaterFinishedOne) {
    for (eng::ShowResult r : {eng::ShowResult::Skipped, eng::ShowResult::Failed}) {
        rewards.clear();
        GameAds ads("1234567", *f.ads);
        ads.ShowRewardAds(reward("kept"));
        f.ads->finish(r);
        deliver();
        EXPECT_TRUE(rewards.empty());
        // This finish comes without a new ShowRewardAds, so "kept" can only stem from the request
        // whose video did not end well.
        f.ads->emitFinish("Rewarded_Android", eng::ShowResult::Finished);
        deliver();
        EXPECT_EQ(rewards, std::vector<std::string>{"kept"});
    }
}

TEST_F(AdsWorld, ThreeListenersRewardAFinishedVideoOnceAndAnEmptyRewardDoesNothing) {
    GameAds a("1234567", *f.ads), b("1234567", *f.ads), c("1234567", *f.ads);
    EXPECT_EQ(f.ads->listenerCount(), 3u);
    f.ads->emitFinish("Rewarded_Android", eng::ShowResult::Finished);
    deliver();
    EXPECT_TRUE(rewards.empty());
    // All three listeners hear the finish, but only b was given a reward, so one entry is
    // expected, not three.
    b.ShowRewardAds(reward("once"));
    f.ads->finish(eng::ShowResult::Finished);
    deliver();
    EXPECT_EQ(rewards, std::vector<std::string>{"once"});
}

}  // namespace
