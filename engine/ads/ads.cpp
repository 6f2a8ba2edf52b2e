#include "engine/ads/ads.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/ads/stand_in_ads.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace eng {

const char* toString(ShowResult r) {
    switch (r) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    return "?";
}

// ---- service base ----

void RewardedAdsService::initialize(const std::string& gameId, bool testMode) {
    ++initializeCount_;
    if (initialized_) {
        if (gameId != gameId_)
            log::warning("advertising already started with game id '" + gameId_ + "'; '" + gameId + "' is ignored");
        return;
    }
    if (!isValidAdsGameId(gameId))
        log::warning("advertising game id '" + gameId + "' is not 7 decimal digits; check the \"adsGameId\" setting");
    // Set before onInitialize(), so that the service's own start-up code already sees itself as
    // initialised, with its identifier and test mode in place.
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    onInitialize();
}

void RewardedAdsService::addListener(AdsListener* listener) {
    if (!listener) return;
    for (auto& l : listeners_)
        if (l.get() == listener) return;
    listeners_.emplace_back(listener);
}

void RewardedAdsService::removeListener(AdsListener* listener) {
    std::erase_if(listeners_, [&](const Ref<AdsListener>& l) { return !l || l.get() == listener; });
}

size_t RewardedAdsService::listenerCount() const {
    return static_cast<size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](auto& l) { return static_cast<bool>(l); }));
}

void RewardedAdsService::postReady(const std::string& p) {
    post({Event::Ready, p});
}
void RewardedAdsService::postError(const std::string& m) {
    post({Event::Error, m});
}
void RewardedAdsService::postStart(const std::string& p) {
    post({Event::Start, p});
}
void RewardedAdsService::postFinish(const std::string& p, ShowResult r) {
    post({Event::Finish, p, r});
}

// A refused show still ends in a finish, so a caller waiting for one is not left hanging; the
// reason is queued first and so is heard first.
void RewardedAdsService::refuseShow(const std::string& placement, const std::string& why) {
    postError(why);
    postFinish(placement, ShowResult::Failed);
}

void RewardedAdsService::deliverPending() {
    if (queue_.empty()) return;
    std::vector<Event> batch;
    // Emptying the queue before any listener runs keeps the loop below valid when a listener
    // causes new posts: those land in queue_ and wait for the next delivery.
    batch.swap(queue_);
    std::erase_if(listeners_, [](const Ref<AdsListener>& l) { return !l; });
    // The copy of the list is taken anew for each event: a listener added during the first event
    // of a batch receives the second, and one removed during the first still gets that one but not
    // the second.
    for (const Event& e : batch) {
        // Over a copy, so that a listener may add or remove listeners while it is called.
        auto listeners = listeners_;
        for (auto& ref : listeners) {
            AdsListener* l = ref.get();
            // An earlier listener in this same pass may have destroyed this one.
            if (!l) continue;
            World::guarded("advertising listener", [&] {
                switch (e.kind) {
                    case Event::Ready:
                        l->onAdsReady(e.text);
                        break;
                    case Event::Error:
                        l->onAdsError(e.text);
                        break;
                    case Event::Start:
                        l->onAdsStart(e.text);
                        break;
                    case Event::Finish:
                        l->onAdsFinish(e.text, e.result);
                        break;
                }
            });
        }
    }
}

// ---- settings ----

bool isValidAdsGameId(const std::string& id) {
    return id.size() == 7 && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {
template <class T>
void readKey(const nlohmann::json& j, const char* key, T& out, const std::string& path) {
    if (!j.contains(key)) return;
    try {
        // Assigned only once the conversion has succeeded, so a wrong type leaves the default
        // untouched: an unquoted 1234567 for a string key throws and is reported. An absent key is
        // not an error and stays silent.
        out = j.at(key).get<T>();
    } catch (const nlohmann::json::exception&) {
        log::warning(path + ": \"" + key + "\" has the wrong type; the default is used");
    }
}

// The settings are a handful of short keys; anything near this size is not a settings file.
constexpr size_t kMaxSettingsBytes = 64 * 1024;

void readFile(const std::string& path, AdsSettings& s) {
    const files::FileRead text = files::readFile(path, kMaxSettingsBytes);
    if (text.fault == files::FileRead::Fault::Missing) {
        log::warning(path + ": advertising settings not found; defaults are used");
        return;
    }
    if (!text) {
        log::warning(path + " " + text.problem + "; advertising defaults are used");
        return;
    }
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next
    // check catches together with valid JSON that is not an object, such as a list.
    nlohmann::json j = nlohmann::json::parse(text.text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::warning(path + ": not a JSON object; advertising defaults are used");
        return;
    }
    readKey(j, "adsGameId", s.gameId, path);
    readKey(j, "adsReady", s.videoReady, path);
    readKey(j, "adsVideoSeconds", s.videoSeconds, path);
    readKey(j, "adsPlacements", s.placements, path);
    if (!(s.videoSeconds > 0)) {
        log::warning(path + ": \"adsVideoSeconds\" must be positive; 5 is used");
        s.videoSeconds = 5;
    }
}
}  // namespace

AdsSettings loadAdsSettings(const std::string& path) {
    AdsSettings s;
    readFile(path, s);
    // The environment is read after the file so that it wins; a variable set to an empty string
    // counts as unset.
    if (const char* id = std::getenv("SANSHI_ADS_GAME_ID"); id && *id) s.gameId = id;
    if (const char* r = std::getenv("SANSHI_ADS_READY"); r && *r) s.videoReady = std::string(r) != "0";
    return s;
}

// ---- system ----

Ads::Ads(World& world) : world_(world), service_(std::make_unique<StandInAds>(world, settings_)) {}

Ads::~Ads() = default;

void Ads::configure(AdsSettings settings) {
    settings_ = std::move(settings);
    if (auto* standIn = dynamic_cast<StandInAds*>(service_.get())) standIn->setSettings(settings_);
}

void Ads::onInput(World&) {
    service_->deliverPending();
    // Asked after delivery, because a listener may have started a video just now; Escape is then
    // taken from the game in that same frame.
    if (service_->showing()) world_.system<Input>().consumeEscape();
}

}  // namespace eng
