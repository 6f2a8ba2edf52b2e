// Clips made on a thread of their own, so that no frame waits for a sound's samples: the game's
// one thread hands its clips over before the first frame and starts the making once that frame
// is shown. A sound asked for before its clip is made waits a moment for it, or is dropped (see
// AudioSystem); nothing else of the game runs on that thread.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"

namespace eng {

class ClipMaker {
public:
    // From now on the clips are not ready until this maker has made them.
    explicit ClipMaker(std::vector<AudioClipPtr> clips);
    // Stops after the clip being made (the others stay unmade, and not ready) and waits for it.
    ~ClipMaker();
    ClipMaker(const ClipMaker&) = delete;
    ClipMaker& operator=(const ClipMaker&) = delete;

    // Makes the clips, in the order given, on the maker's thread. Once only.
    void start();
    // Waits until every clip is made (at once when start() was not called: nothing is waited for).
    void finish();
    // Clips made so far.
    size_t madeCount() const { return made_.load(std::memory_order_acquire); }
    size_t size() const { return clips_.size(); }

private:
    void run();
    std::vector<AudioClipPtr> clips_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> made_{0};
};

}  // namespace eng
