// The rewarded-video service the game talks to: initialise, add listener, is ready, show; and the
// listener calls ready / error / start / finish. Whatever the service does inside, its listener
// calls reach the game only on the main thread inside a frame: services queue them and the Ads
// system hands them out in the world's input phase.
//
// Services: StandInAds (shipped; shows a full-screen stand-in "video" with a countdown and a
// skip button) and FakeAds (scripted, for tests). A world makes the stand-in on first use of
// world.system<Ads>(); tests put a fake in with setService().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"

namespace eng {

enum class ShowResult { Failed, Skipped, Finished };
const char* toString(ShowResult r);

// Implemented by whoever wants the service's calls. The service holds listeners weakly: a
// listener that is destroyed simply stops receiving calls.
class AdsListener : public Object {
public:
    virtual void onAdsReady(const std::string& placement) { (void)placement; }
    virtual void onAdsError(const std::string& message) { (void)message; }
    virtual void onAdsStart(const std::string& placement) { (void)placement; }
    virtual void onAdsFinish(const std::string& placement, ShowResult result) = 0;
};

class RewardedAdsService {
public:
    virtual ~RewardedAdsService() = default;

    // Starts the service for a game. Called again with the same identifier it does nothing;
    // with another one it keeps the first and logs a warning.
    void initialize(const std::string& gameId, bool testMode);
    bool initialized() const { return initialized_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    int initializeCount() const { return initializeCount_; }  // every call, repeated ones too

    // From now on the listener gets every call; adding one twice has no further effect.
    void addListener(AdsListener* listener);
    void removeListener(AdsListener* listener);
    size_t listenerCount() const;

    // Whether a video of the placement can be shown now (false before initialise).
    virtual bool isReady(const std::string& placement) const = 0;
    // Shows a video of the placement; every show ends in exactly one finish call. Shown while
    // not ready (or while another video runs) it reports an error and finishes as failed.
    virtual void show(const std::string& placement) = 0;
    // Whether a video is up, full screen, in front of the game.
    virtual bool showing() const = 0;

    // Hands the queued calls to the listeners, in the order they were raised. Calls raised while
    // delivering wait for the next delivery. The Ads system runs this once a frame.
    void deliverPending();
    size_t pendingCount() const { return queue_.size(); }

protected:
    virtual void onInitialize() {}
    void postReady(const std::string& placement);
    void postError(const std::string& message);
    void postStart(const std::string& placement);
    void postFinish(const std::string& placement, ShowResult result);
    // The refusal of a show that cannot run: error, then finish as failed.
    void refuseShow(const std::string& placement, const std::string& why);

private:
    struct Event {
        enum Kind { Ready, Error, Start, Finish } kind;
        std::string text;
        ShowResult result = ShowResult::Failed;
    };
    void post(Event e) { queue_.push_back(std::move(e)); }

    std::vector<Ref<AdsListener>> listeners_;
    std::vector<Event> queue_;
    bool initialized_ = false;
    bool testMode_ = false;
    int initializeCount_ = 0;
    std::string gameId_;
};

// The settings of the advertising service, read from the game's configuration file.
struct AdsSettings {
    std::string gameId;                   // "adsGameId": the advertising game identifier (7 digits)
    bool videoReady = true;               // "adsReady": whether the stand-in has a video to show
    float videoSeconds = 5;               // "adsVideoSeconds": length of the stand-in video
    std::vector<std::string> placements;  // "adsPlacements": announced ready after initialise
};

// Reads the settings from a JSON file; the environment variables SANSHI_ADS_GAME_ID and
// SANSHI_ADS_READY ("0" / "1") override the file. A missing or damaged file, or a value of the
// wrong type, is reported in the log with the path and key, and the defaults stand in.
AdsSettings loadAdsSettings(const std::string& path);
// Whether a game identifier has the expected form: 7 decimal digits.
bool isValidAdsGameId(const std::string& id);

// Owns the world's advertising service and delivers its calls in the input phase. While a video
// is up it takes Escape / Back for itself (and does nothing with it): the game behind the video
// must not open a dialog that would still be there when the video closes.
class Ads : public WorldSystem {
public:
    // Input must read the platform's events before this system takes Escape from them.
    using RunsAfter = eng::RunsAfter<Input>;

    explicit Ads(World& world);
    ~Ads() override;

    RewardedAdsService& service() { return *service_; }
    // Replaces the service (tests put a FakeAds here before the game initialises it).
    template <class S>
    S* setService(std::unique_ptr<S> s) {
        S* raw = s.get();
        service_ = std::move(s);
        return raw;
    }
    // Settings of the stand-in service (handed to it when it is the one in use).
    const AdsSettings& settings() const { return settings_; }
    void configure(AdsSettings settings);

    void onInput(World&) override;

private:
    World& world_;
    AdsSettings settings_;
    std::unique_ptr<RewardedAdsService> service_;
};

}  // namespace eng
