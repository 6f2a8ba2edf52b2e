/*
 * A running video is nothing but the placement held in current_: show sets it and queues the
 * start, finish clears it and queues the ending.
 */
#include "engine/ads/fake_ads.h"

namespace eng {

bool FakeAds::isReady(const std::string&) const { return initialized() && ready && !showing(); }

void FakeAds::show(const std::string& placement) {
    if (!initialized()) return refuseShow(placement, "advertising is not initialised");
    if (showing()) return refuseShow(placement, "a video is already showing");
    if (!ready) return refuseShow(placement, "no video ready for " + placement);
    shown.push_back(placement);
    current_ = placement;
    postStart(placement);
    if (autoFinish) finish(*autoFinish);
}

void FakeAds::finish(ShowResult result) {
    if (!current_) return;
    // Copied out first, because reset destroys the string that current_ holds.
    std::string placement = *current_;
    current_.reset();
    postFinish(placement, result);
}

}  // namespace eng
