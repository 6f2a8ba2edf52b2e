// The container of the level buttons: grows with the number of buttons so that the scroll view
// can reach all of them, never lower than authored and never wider or narrower.
#pragma once

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/scene.h"

namespace eng {
class RectTransform;
class GridLayoutGroup;
}  // namespace eng

namespace sanshi {

class VariablePanel : public eng::Component {
protected:
    void onCreate() override;
    void onUpdate() override;

private:
    eng::Ref<eng::RectTransform> rectTransform;
    eng::Ref<eng::GridLayoutGroup> layoutGroup;
    eng::Vec2 oriSize{};
    int linecount = 0;
};

}  // namespace sanshi
