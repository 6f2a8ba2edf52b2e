// Assets that may arrive after the game has started. Natively every picture folder is on disk
// from the start; the web build leaves the hint pictures out of its first download and fetches a
// folder of them the first time the game asks (the page's offline cache keeps it). The game asks
// before it relies on such a folder and hears whether it is here, on its way, or out of reach
// now (no network, and not fetched before).
#pragma once

#include <memory>
#include <string>

namespace eng {

enum class LateState { Here, Coming, Unavailable };

// Where late folders come from. A folder is named by its asset path ("Level 3" holds "Level 3/1",
// "Level 3/2", ...).
class LateAssetSource {
public:
    virtual ~LateAssetSource() = default;
    // Starts fetching the folder unless it is here or already coming; an Unavailable folder is
    // tried again (the network may be back). Answers the state after the call.
    virtual LateState request(const std::string& folder) = 0;
    // The state now, starting nothing.
    virtual LateState state(const std::string& folder) const = 0;
};

class LateAssets {
public:
    // With no source set (native builds, headless runs) every folder is Here.
    static LateState request(const std::string& folder);
    static LateState state(const std::string& folder);
    // The web platform sets the page's fetcher; tests set a fake; nullptr goes back to Here.
    static void setSource(std::unique_ptr<LateAssetSource> source);
};

}  // namespace eng
