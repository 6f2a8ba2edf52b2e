/*
 * Registers the game's sounds through the content code and loads the built font, installing its
 * metrics only when the load succeeded.
 */
#include "app/build_content.h"

#include "content/content_folder.h"
#include "engine/text/font_atlas.h"

namespace sanshi {

int makeGameSounds(SoundMaking when) {
    return registerGameSounds(when);
}

std::shared_ptr<eng::FontAtlas> loadBuiltFont(const std::string& contentDir) {
    auto font = eng::FontAtlas::load(fontFile(contentDir));
    if (font) eng::setFontMetrics(font->metrics());
    return font;
}

}  // namespace sanshi
