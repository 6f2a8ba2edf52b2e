// The content folder the tests load from: the build tree's, found as the programs find theirs
// (../content beside the test binary, unless SANSHI_CONTENT names another).
#pragma once

#include <string>

#include "content/content_folder.h"
#include "engine/app/app.h"
#include "game/game/start_options.h"

namespace testcontent {

inline const std::string& dir() {
    static const std::string found = sanshi::findContentFolder("", eng::executablePath()).dir;
    return found;
}

// Mouse play from the test content folder, with the given data folder.
inline sanshi::StartOptions options(const std::string& dataDir = {}) {
    sanshi::StartOptions o;
    o.contentDir = dir();
    o.dataDir = dataDir;
    return o;
}

}  // namespace testcontent
