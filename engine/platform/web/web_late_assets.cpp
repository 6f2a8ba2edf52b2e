// Late picture folders fetched by the page. Module.sanshiLateFiles (written into the page by the
// site's build) gives each late folder's address on the site, one file holding its pictures one
// after another, and each picture's name and length; the folder counts as here once the whole
// file has arrived and every picture is written under the picture folder.
#include <emscripten.h>

#include "engine/assets/late_assets.h"
#include "engine/platform/web/web_platform.h"

namespace {

// 0 here, 1 coming, 2 out of reach. `start` fetches unless here or coming; a folder the page
// does not list is here (whatever the first download holds is all there is of it).
// clang-format off
EM_JS(int, sanshi_late_folder, (const char* folderPtr, const char* destPtr, int start), {
    var folder = UTF8ToString(folderPtr);
    var pack = (Module.sanshiLateFiles || {})[folder];
    if (!pack) return 0;
    var states = Module.sanshiLateStates || (Module.sanshiLateStates = {});
    var s = states[folder] || "missing";
    if (s == "here") return 0;
    if (s == "coming") return 1;
    if (!start) return 2;
    var dest = UTF8ToString(destPtr) + "/" + folder;
    states[folder] = "coming";
    fetch(pack.url).then(function(r) {
        if (!r.ok) throw new Error(pack.url + ": " + r.status);
        return r.arrayBuffer();
    }).then(function(b) {
        var all = new Uint8Array(b), at = 0;
        var whole = pack.files.reduce(function(n, f) { return n + f.size; }, 0);
        if (all.length != whole) throw new Error(pack.url + ": " + all.length + " bytes, not " + whole);
        FS.mkdirTree(dest);
        pack.files.forEach(function(f) {
            FS.writeFile(dest + "/" + f.name, all.subarray(at, at + f.size));
            at += f.size;
        });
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
