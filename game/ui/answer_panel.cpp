/*
 * Fills a panel with a level's answer pictures, found by probing numbered texture names until one
 * is missing, each put with its caption into a copy of a template loaded on creation.
 */
#include "game/ui/answer_panel.h"

#include <string>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/ui/hud_layout.h"

namespace sanshi {

void AnswerPanel::onCreate() {
    answerImgPrefab = eng::Assets::loadPrefab("AnswerImage");
}

void AnswerPanel::Show(int lvl) {
    eng::GameObject* parent = content.get();
    if (!answerImgPrefab || !parent) {
        eng::log::error("AnswerPanel.Show: no \"AnswerImage\" template or no content to put pictures in");
        return;
    }
    // The level is recorded only once the template and content are known to exist, so a call that
    // failed above can be repeated, while a repeat for the same level adds no second set.
    if (shownLevel == lvl) return;
    shownLevel = lvl;
    for (int k = 1;; ++k) {
        const std::string asset = "Level " + std::to_string(lvl) + "/" + std::to_string(k);
        if (!eng::Assets::hasTexture(asset)) return;  // the first gap ends the list
        eng::GameObject* item = world().instantiate(*answerImgPrefab);
        if (auto* img = item->getComponent<eng::Image>())
            img->sprite = eng::Assets::loadTexture(asset);
        else
            eng::log::error("\"AnswerImage\" has no image to show " + asset);
        if (eng::Text* caption = item->getComponentInChildren<eng::Text>()) {
            // Pictures count from 1 and captions from 0: picture 1 takes captions[0], and with two
            // captions picture 3 gets an empty text.
            caption->text = static_cast<size_t>(k) <= captions.size() ? captions[k - 1] : "";
            if (auto* grid = parent->getComponent<eng::GridLayoutGroup>())
                caption->fontSize = HudLayout::CaptionFont(grid->cellSize.x);
        }
        item->transform().setParent(&parent->transform(), true);
        // Set after parenting, so the scale relative to the content is 1 whatever the parenting
        // left.
        item->transform().setLocalScale({1, 1, 1});
    }
}

// Leaves shownLevel as it is, so showing the same level again builds nothing.
void AnswerPanel::Close() {
    gameObject().setActive(false);
}

}  // namespace sanshi
