/*
 * Links a reward request to the end of a video: the request parks its callback in a shared slot,
 * and the finish notification takes it out and runs it.
 */
#include "game/game/game_ads.h"

#include "engine/scene/world.h"

namespace sanshi {

namespace {
constexpr bool kTestMode = false;
}

GameAds::GameAds(const std::string& gameID) : GameAds(gameID, eng::World::current()->system<eng::Ads>().service()) {}

GameAds::GameAds(const std::string& gameID, eng::RewardedAdsService& service) : service_(service) {
    service_.initialize(gameID, kTestMode);
    service_.addListener(this);
}

void GameAds::ShowRewardAds(eng::Action<> reback) {
    // Stored before show, so a finish reported from within that call already finds it.
    action = std::move(reback);
    if (service_.isReady(kPlacement)) service_.show(kPlacement);
}

// The placement is not examined; a skipped or failed video leaves the reward pending.
void GameAds::onAdsFinish(const std::string&, eng::ShowResult result) {
    if (result != eng::ShowResult::Finished) return;
    eng::Action<> reward = std::move(action);
    // Emptied before the reward runs, so a further listener finds nothing to pay out and a reward
    // that requests another video keeps its new request.
    action = {};
    reward.invokeIfAny();
}

}  // namespace sanshi
