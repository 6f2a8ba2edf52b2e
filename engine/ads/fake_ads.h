// A scripted advertising service for tests: readiness is a switch, every show waits until the
// test finishes it with a result, and service-side calls can be raised at will.
#pragma once

#include <optional>

#include "engine/ads/ads.h"

namespace eng {

class FakeAds : public RewardedAdsService {
public:
    bool ready = true;
    // When set, every show finishes at once with this result (delivered with the start).
    std::optional<ShowResult> autoFinish;

    std::vector<std::string> shown;  // placements actually shown

    bool isReady(const std::string& placement) const override;
    void show(const std::string& placement) override;

    bool showing() const override { return current_.has_value(); }
    // Ends the running video with `result`. Without a running video it does nothing.
    void finish(ShowResult result);
    // Raise calls as the real service could at any time.
    void emitReady(const std::string& placement) { postReady(placement); }
    void emitError(const std::string& message) { postError(message); }
    void emitFinish(const std::string& placement, ShowResult result) { postFinish(placement, result); }

private:
    std::optional<std::string> current_;
};

}  // namespace eng
