/*
 * Sets up the game's sounds and font at start-up, passing the work on to the content and engine
 * code.
 */
#include "app/build_content.h"

#include "content/content_folder.h"
#include "engine/assets/assets.h"
#include "engine/audio/clip_maker.h"
#include "engine/text/font_atlas.h"

namespace sanshi {

int makeGameSounds(SoundMaking when) {
    return registerGameSounds(when);
}

std::unique_ptr<eng::ClipMaker> makeGameSoundsLater() {
    // Registration comes first, because the loop below looks up each clip by its registered name.
    registerGameSounds(SoundMaking::OnFirstUse);
    std::vector<eng::AudioClipPtr> clips;
    for (const GameSound& s : gameSounds()) clips.push_back(eng::Assets::loadClip(s.name));
    return std::make_unique<eng::ClipMaker>(std::move(clips));
}

std::shared_ptr<eng::FontAtlas> loadBuiltFont(const std::string& contentDir) {
    auto font = eng::FontAtlas::load(fontFile(contentDir));
    // A failed load leaves the metrics untouched and returns null.
    if (font) eng::setFontMetrics(font->metrics());
    return font;
}

}  // namespace sanshi
