#include "game/ui/variable_panel.h"

#include <algorithm>

#include "engine/ui/ui.h"

namespace sanshi {

void VariablePanel::onCreate() {
    rectTransform = &eng::rectTransformOf(gameObject());
    layoutGroup = getComponent<eng::GridLayoutGroup>();
    oriSize = rectTransform->size();
    eng::GridLayoutGroup* g = layoutGroup.get();
    const float step = g ? g->cellSize.x + g->spacing.x : 0;
    if (step > 0) linecount = static_cast<int>(oriSize.x / step);
}

// Rows are counted as n / linecount + 1, so a full last row is followed by one empty row's
// height; a panel too narrow for one cell counts one row.
void VariablePanel::onUpdate() {
    eng::GridLayoutGroup* g = layoutGroup.get();
    eng::RectTransform* rt = rectTransform.get();
    if (!g || !rt) return;
    const int n = static_cast<int>(transform().childCount());
    const int rows = (linecount > 0 ? n / linecount : 0) + 1;
    const float h = (g->cellSize.y + g->spacing.y) * static_cast<float>(rows) + g->padding.top + g->padding.bottom;
    rt->setSize({oriSize.x, std::max(oriSize.y, h)});
}

}  // namespace sanshi
