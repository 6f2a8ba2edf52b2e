#include "engine/audio/clip_maker.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace eng {

ClipMaker::ClipMaker(std::vector<AudioClipPtr> clips) : clips_(std::move(clips)) {
    for (const AudioClipPtr& c : clips_) c->makeElsewhere();
}

ClipMaker::~ClipMaker() {
    stop_.store(true, std::memory_order_release);
    if (thread_.joinable()) thread_.join();
}

void ClipMaker::start() {
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
}

void ClipMaker::finish() {
    if (thread_.joinable()) thread_.join();
}

void ClipMaker::run() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Behind the frames: on a machine with few cores the making yields to the game's thread and
    // the GL driver's.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
    for (const AudioClipPtr& c : clips_) {
        if (stop_.load(std::memory_order_acquire)) return;
        c->pcm();
        made_.fetch_add(1, std::memory_order_release);
    }
}

}  // namespace eng
