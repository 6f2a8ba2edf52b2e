#include "game/ui/hud_layout.h"

#include <algorithm>

#include "engine/ui/canvas.h"

namespace sanshi {

float WrappedHeight(eng::Text& text, float width) {
    eng::RectTransform& rt = text.rectTransform();
    const eng::Vec2 old = rt.sizeDelta();
    rt.setSizeDelta({width, 1});
    const size_t lines = text.text.empty() ? 0 : text.layoutLines().size();
    rt.setSizeDelta(old);
    return static_cast<float>(lines) * eng::fontMetrics().lineHeight(text.fontSize);
}

namespace {
// Places a rectangle by its top-left (or any) corner: `anchor` on the parent, `pivot` on itself.
void Place(eng::GameObject* obj, eng::Vec2 anchor, eng::Vec2 pivot, eng::Vec2 position, eng::Vec2 size) {
    if (!obj) return;
    eng::RectTransform& rt = eng::rectTransformOf(*obj);
    rt.setAnchors(anchor, anchor);
    rt.setPivot(pivot);
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(position);
}
}  // namespace

void HudLayout::Layout(bool force) {
    auto* canvas = gameObject().getComponentInParent<eng::Canvas>();
    if (!canvas) return;
    const eng::Vec2 screen = canvas->screenSize();
    if (!force && screen.x == laidFor_.x && screen.y == laidFor_.y) return;
    laidFor_ = screen;
    scale_ = canvas->scaleFactor();
    const eng::Vec2 c = screen * (1 / scale_);  // the canvas in reference units
    const float g = kGap;
    sideways_ = c.x > c.y;
    const float column = sideways_ ? std::min(kColumnWidth, c.x * 0.45f) : c.x;

    // The tool buttons: restart and level select from the left, the hint at the row's end (the
    // screen's right edge upright, the column's third place sideways).
    const float pitch = kToolSize.x + g;
    const float rowY = -(g + kToolSize.y / 2);
    Place(reback.get(), {0, 1}, {0.5f, 0.5f}, {g + kToolSize.x / 2, rowY}, kToolSize);
    Place(back.get(), {0, 1}, {0.5f, 0.5f}, {g + kToolSize.x / 2 + pitch, rowY}, kToolSize);
    if (sideways_)
        Place(hint.get(), {0, 1}, {0.5f, 0.5f}, {g + kToolSize.x / 2 + 2 * pitch, rowY}, kToolSize);
    else
        Place(hint.get(), {1, 1}, {0.5f, 0.5f}, {-(g + kToolSize.x / 2), rowY}, kToolSize);

    // The texts, stacked under the buttons, each as tall as its wrapped lines.
    const float textWidth = column - 2 * g;
    float top = g + kToolSize.y + g;  // from the canvas's top

    // The energy: in the tool row's gap upright (as wide as the gap allows), the first thing
    // under the row sideways.
    if (sideways_) {
        Place(energy.get(), {0, 1}, {0.5f, 1}, {column / 2, -top}, kEnergySize);
        if (energy) top += kEnergySize.y + g / 2;
    } else {
        const float gapFrom = g + kToolSize.x + pitch, gapTo = c.x - g - kToolSize.x;
        const float width = std::min(kEnergySize.x, gapTo - gapFrom - 2 * g);
        Place(energy.get(), {0, 1}, {0.5f, 0.5f}, {(gapFrom + gapTo) / 2, rowY}, {width, kEnergySize.y});
    }
    auto stack = [&](eng::Text* t, float height) {
        Place(&t->gameObject(), {0, 1}, {0.5f, 1}, {column / 2, -top}, {textWidth, height});
        top += height + g / 2;
    };
    for (const eng::Ref<eng::Text>& ref : texts)
        if (eng::Text* t = ref.get())  // one line at least: the level's number is written in later
            stack(t, std::max(WrappedHeight(*t, textWidth), eng::fontMetrics().lineHeight(t->fontSize)));
    float stepHeight = 0;
    for (const eng::Ref<eng::Text>& ref : steps)
        if (eng::Text* t = ref.get()) stepHeight = std::max(stepHeight, WrappedHeight(*t, textWidth));
    const float stepsTop = top;
    for (const eng::Ref<eng::Text>& ref : steps) {
        if (eng::Text* t = ref.get()) {
            top = stepsTop;
            stack(t, stepHeight);
        }
    }
    const float textBottom = top;

    // The view buttons along the bottom, under the level upright, under the column sideways.
    const eng::Vec2 groupSize{3 * kViewPitch, kViewSize.y};
    const eng::Vec2 groupAt{sideways_ ? column / 2 : c.x / 2, g + kViewSize.y / 2};
    for (eng::GameObject* group : {axisGroup.get(), origGroup.get()}) {
        if (!group) continue;
        Place(group, {0, 0}, {0.5f, 0.5f}, groupAt, groupSize);
        const auto children = group->transform().children();
        const float first = -(static_cast<float>(children.size()) - 1) / 2 * kViewPitch;
        for (size_t i = 0; i < children.size(); ++i)
            Place(&children[i]->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f},
                  {first + static_cast<float>(i) * kViewPitch, 0}, kViewSize);
    }
    float bottomBand = g + kViewSize.y + g;

    // The refused tap's line: a place of its own over the view buttons, kept free whether a line
    // shows or not, so that the level never moves when one appears.
    if (eng::Text* t = refusal.get()) {
        const float h = eng::fontMetrics().lineHeight(t->fontSize);
        Place(&t->gameObject(), {0, 0}, {0.5f, 0}, {groupAt.x, bottomBand}, {textWidth, h});
        bottomBand += h + g / 2;
    }

    if (sideways_)
        freeUnits_ = {{column, g}, {c.x - column - g, c.y - 2 * g}};
    else
        freeUnits_ = {{g, bottomBand}, {c.x - 2 * g, c.y - textBottom - g - bottomBand}};
    freeUnits_.size.y = std::max(freeUnits_.size.y, 1.0f);

    LayoutHintScreen(c);
}

// The hint screen: the pictures as large as the screen allows in their own shape (tall), each
// under the band of its caption. Upright they stand in one column over the close button; held
// sideways they take the screen's height, side by side as many as fit, the close button beside
// them.
void HudLayout::LayoutHintScreen(eng::Vec2 c) {
    const float g = kGap, margin = 30;
    const float closeRoom = sideways_ ? kCloseSize.x + g : 0;  // beside the view
    const float viewBottom = sideways_ ? g : 2 * g + kCloseSize.y;
    const float viewHeight = std::max(200.0f, c.y - viewBottom - g);
    const float height = std::max(100.0f, std::min(viewHeight - 2 * margin - kCaptionBand,
                                                   (c.x - 2 * g - 2 * margin - closeRoom) / kPictureAspect));
    const eng::Vec2 cell{height * kPictureAspect, height};
    const float room = c.x - 2 * g - closeRoom - margin;
    const int columns = sideways_ ? std::clamp(static_cast<int>(room / (cell.x + margin)), 1, 4) : 1;
    const float viewWidth = static_cast<float>(columns) * (cell.x + margin) + margin;
    if (sideways_)
        Place(answerClose.get(), {0.5f, 0}, {0.5f, 0.5f},
              {(viewWidth - closeRoom) / 2 + g + kCloseSize.x / 2, g + kCloseSize.y / 2}, kCloseSize);
    else
        Place(answerClose.get(), {0.5f, 0}, {0.5f, 0.5f}, {0, g + kCloseSize.y / 2}, kCloseSize);
    eng::GameObject* view = answerView.get();
    eng::GridLayoutGroup* grid = answerGrid.get();
    if (!view || !grid) return;
    Place(view, {0.5f, 0}, {0.5f, 0}, {sideways_ ? -closeRoom / 2 : 0, viewBottom}, {viewWidth, viewHeight});
    grid->cellSize = cell;
    grid->spacing = {margin, margin + kCaptionBand};
    grid->padding = {margin, margin, margin + kCaptionBand, margin};
    eng::RectTransform& content = eng::rectTransformOf(grid->gameObject());
    content.setSizeDelta({viewWidth, content.sizeDelta().y});
    for (eng::Transform* picture : grid->transform().children())
        if (eng::Text* caption = picture->gameObject().getComponentInChildren<eng::Text>())
            caption->fontSize = CaptionFont(cell.x);
}

eng::Rect HudLayout::FreeArea() {
    Layout();
    return {freeUnits_.min * scale_, freeUnits_.size * scale_};
}

}  // namespace sanshi
