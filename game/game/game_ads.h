// The game's side of the rewarded-video service: initialises it, shows the rewarded placement
// on request, and runs the requester's reward callback once a video was watched to its end.
#pragma once

#include <string>

#include "engine/ads/ads.h"
#include "engine/core/action.h"

namespace sanshi {

class GameAds : public eng::AdsListener {
public:
    static constexpr const char* kPlacement = "Rewarded_Android";

    // Initialises the service of the current world with the game identifier and listens to it.
    explicit GameAds(const std::string& gameID);
    GameAds(const std::string& gameID, eng::RewardedAdsService& service);

    // Keeps `reback` as the pending reward (replacing any earlier one) and shows a video when one
    // is ready; otherwise nothing happens.
    void ShowRewardAds(eng::Action<> reback);

    void onAdsFinish(const std::string& placement, eng::ShowResult result) override;

    // Forgets the pending reward (tests).
    static void ResetForTests() { action = {}; }
    static bool HasPendingReward() { return !action.empty(); }

private:
    // Shared by every GameAds: a finished video rewards once however many are listening.
    static inline eng::Action<> action;
    eng::RewardedAdsService& service_;
};

}  // namespace sanshi
