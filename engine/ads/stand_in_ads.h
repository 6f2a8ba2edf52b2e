// The advertising service the game ships with: no network, no real videos. A show puts up a
// full-screen panel (dark backdrop, "广告" and a countdown, a "跳过" button) over everything;
// the countdown running out finishes the video, the skip button skips it.
#pragma once

#include "engine/ads/ads.h"
#include "engine/core/ref.h"

namespace eng {

class GameObject;
class Text;

class StandInAds : public RewardedAdsService {
public:
    StandInAds(World& world, AdsSettings settings);
    ~StandInAds() override;

    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement) override;

    void setSettings(AdsSettings s) { settings_ = std::move(s); }
    const AdsSettings& settings() const { return settings_; }
    bool showing() const override { return static_cast<bool>(panel_); }
    GameObject* panel() const { return panel_.get(); }

    // Called by the panel.
    void close(ShowResult result);

    static constexpr int kSortingOrder = 30000;  // above every canvas of the game

protected:
    void onInitialize() override;

private:
    World& world_;
    AdsSettings settings_;
    Ref<GameObject> panel_;
    std::string placement_;
};

}  // namespace eng
