// The solution pictures of a level: "Level <n>/<k>" for k = 1, 2, ... until the first missing
// one, each shown in a copy of the "AnswerImage" item under `content`, with the step it shows
// written over it ("第2步：点右视") in the item's "Caption" text.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace sanshi {

class AnswerPanel : public eng::Component {
public:
    eng::Ref<eng::GameObject> content;
    // The caption of picture k at k - 1, made from the level's recorded solution (content sets
    // it); a picture without one has an empty caption.
    std::vector<std::string> captions;

    // Shows the pictures of level lvl: made the first time, kept after (a second call adds none).
    void Show(int lvl);
    // Switches the panel off; the pictures stay.
    void Close();

protected:
    void onCreate() override;

private:
    const eng::Prefab* answerImgPrefab = nullptr;
    int shownLevel = 0;  // the level whose pictures `content` holds
};

}  // namespace sanshi
