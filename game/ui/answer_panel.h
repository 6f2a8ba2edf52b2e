// The solution pictures of a level: "Level <n>/<k>" for k = 1, 2, ... until the first missing
// one, each shown in a copy of the "AnswerImage" item under `content`.
#pragma once

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace sanshi {

class AnswerPanel : public eng::Component {
public:
    eng::Ref<eng::GameObject> content;

    // Appends the pictures of level lvl after whatever `content` already holds.
    void Show(int lvl);
    // Switches the panel off; the pictures stay.
    void Close();

protected:
    void onCreate() override;

private:
    const eng::Prefab* answerImgPrefab = nullptr;
};

}  // namespace sanshi
