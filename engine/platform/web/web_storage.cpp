// The data folder kept in IndexedDB (the toolchain's IDBFS).
#include <emscripten.h>

#include "engine/app/app.h"
#include "engine/platform/web/web_platform.h"

namespace {

// Mounts the folder and copies what the browser stored into it. Module.sanshiStorage holds
// the state the game polls: ready once the first copy is in, and the copy back under way.
// clang-format off
EM_JS(void, sanshi_storage_mount, (const char* dirPtr), {
    var dir = UTF8ToString(dirPtr);
    var s = Module.sanshiStorage = {ready : false, syncing : false, again : false, writes : 0, error : ""};
    try {
        FS.mkdirTree(dir);
    } catch (e) {
    }
    FS.mount(IDBFS, {}, dir);
    FS.syncfs(true, function(err) {
        if (err) s.error = String(err);
        s.ready = true;
    });
});
// clang-format on

// Copies the folder back to IndexedDB; a write during a copy runs one more copy after it, so
// the last write always reaches the browser's storage.
// clang-format off
EM_JS(void, sanshi_storage_flush, (), {
    var s = Module.sanshiStorage;
    if (!s || !s.ready) return;
    s.writes++;
    if (s.syncing) {
        s.again = true;
        return;
    }
    var run = function() {
        s.syncing = true;
        s.again = false;
        FS.syncfs(false, function(err) {
            if (err) s.error = String(err);
            if (s.again) return run();
            s.syncing = false;
        });
    };
    run();
});
// clang-format on

// clang-format off
EM_JS(int, sanshi_storage_ready, (), { return Module.sanshiStorage && Module.sanshiStorage.ready ? 1 : 0; });
// clang-format on
// clang-format off
EM_JS(int, sanshi_storage_flushing, (),
      { return Module.sanshiStorage && (Module.sanshiStorage.syncing || Module.sanshiStorage.again) ? 1 : 0; });
// clang-format on

}  // namespace

namespace eng::web_storage {

void mount(const std::string& dir) {
    sanshi_storage_mount(dir.c_str());
    const std::string prefix = dir + "/";
    files::writeObserver() = [prefix](const std::string& path) {
        if (path.starts_with(prefix)) sanshi_storage_flush();
    };
}

bool ready() {
    return sanshi_storage_ready() != 0;
}

bool flushing() {
    return sanshi_storage_flushing() != 0;
}

}  // namespace eng::web_storage
