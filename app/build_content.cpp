#include "app/build_content.h"

#include "engine/app/app.h"
#include "engine/audio/wav.h"
#include "engine/text/font_atlas.h"

namespace sanshi {

int loadBuiltSounds() {
    return eng::loadClipsFromFolder(SANSHI_SOUND_DIR);
}

std::shared_ptr<eng::FontAtlas> loadBuiltFont() {
    for (const char* p : {SANSHI_FONT_FILE, "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"}) {
        if (!eng::files::exists(p)) continue;
        if (auto font = eng::FontAtlas::load(p)) {
            eng::setFontMetrics(font->metrics());
            return font;
        }
    }
    return nullptr;
}

}  // namespace sanshi
