// Late picture folders fetched by the page. Module.sanshiLateFiles (written into the page by the
// site's build) lists each late folder's files and their addresses on the site; a folder counts
// as here once every one of its files has arrived and been written under the picture folder.
#include <emscripten.h>

#include "engine/assets/late_assets.h"
#include "engine/platform/web/web_platform.h"

namespace {

// 0 here, 1 coming, 2 out of reach. `start` fetches unless here or coming; a folder the page
// does not list is here (whatever the first download holds is all there is of it).
// clang-format off
EM_JS(int, sanshi_late_folder, (const char* folderPtr, const char* destPtr, int start), {
    var folder = UTF8ToString(folderPtr);
    var files = (Module.sanshiLateFiles || {})[folder];
    if (!files) return 0;
    var states = Module.sanshiLateStates || (Module.sanshiLateStates = {});
    var s = states[folder] || "missing";
    if (s == "here") return 0;
    if (s == "coming") return 1;
    if (!start) return 2;
    var dest = UTF8ToString(destPtr) + "/" + folder;
    states[folder] = "coming";
    Promise.all(files.map(function(f) {
        return fetch(f.url).then(function(r) {
            if (!r.ok) throw new Error(f.url + ": " + r.status);
            return r.arrayBuffer();
        }).then(function(b) { return [f.name, new Uint8Array(b)]; });
    })).then(function(got) {
        FS.mkdirTree(dest);
        got.forEach(function(g) { FS.writeFile(dest + "/" + g[0], g[1]); });
        states[folder] = "here";
    }).catch(function(e) {
        console.warn("sanshi: " + folder + " could not be fetched (" + e.message + ")");
        states[folder] = "failed";
    });
    return 1;
});
// clang-format on

class FetchedLateAssets : public eng::LateAssetSource {
public:
    explicit FetchedLateAssets(std::string dest) : dest_(std::move(dest)) {}
    eng::LateState request(const std::string& folder) override { return ask(folder, true); }
    eng::LateState state(const std::string& folder) const override { return ask(folder, false); }

private:
    eng::LateState ask(const std::string& folder, bool start) const {
        switch (sanshi_late_folder(folder.c_str(), dest_.c_str(), start ? 1 : 0)) {
            case 0:
                return eng::LateState::Here;
            case 1:
                return eng::LateState::Coming;
            default:
                return eng::LateState::Unavailable;
        }
    }
    std::string dest_;
};

}  // namespace

namespace eng {

std::unique_ptr<LateAssetSource> fetchedLateAssets(const std::string& pictureFolder) {
    return std::make_unique<FetchedLateAssets>(pictureFolder);
}

}  // namespace eng
