/*
 * Builds two UI subtrees on demand, a dialog with two answers and a captioned picture.
 * Registration hands the asset registry one builder function per name; a builder receives an
 * existing root object, sizes it and hangs widgets from ui_parts below it. The dialog's builder
 * also stores its message, buttons and captions in the panel component and gives the root the
 * window's opening and closing animations.
 */
#include "content/screens/templates.h"

#include "content/screens/ui_parts.h"
#include "engine/assets/assets.h"
#include "engine/ui/ui.h"
#include "game/tween/transform_animations.h"
#include "game/ui/hud_layout.h"
#include "game/ui/infor_panel.h"

namespace sanshi::screens {

namespace {
const eng::Color kWindow{0.97f, 0.95f, 0.9f, 1};
const eng::Color kInk = palette::kInk;
const eng::Color kYes = palette::kGreen;
const eng::Color kNo = palette::kGrey;

// Record 0 grows the window from nothing, record 1 shrinks it away.
void AddOpenClose(eng::GameObject& root, eng::GameObject& window) {
    auto* anim = root.addComponent<RectTransformAnimation>();
    RectTransformAnim open;
    open.name = "open";
    open.property = RectTramsformProperty::Scale_xyz;
    open.curve = eng::AnimationCurve::easeInOut(0, 0, 1, 1);
    open.lifeTime = kDialogOpenSeconds;
    // The component sits on the root but scales only the window, so the dimmer keeps its full size
    // throughout.
    open.targetObject = &window;
    // The copy carries over the property and the target; only name, curve and duration differ.
    RectTransformAnim close = open;
    close.name = "close";
    close.curve = eng::AnimationCurve::easeInOut(0, 1, 1, 0);
    close.lifeTime = kDialogCloseSeconds;
    anim->anims = {open, close};
}

// A full-screen dimmer that takes taps meant for what lies below, with the window on it.
void BuildInforPanel(eng::GameObject& root) {
    // Set before any child is made, because Rect copies the parent's layer into each new object.
    root.setLayer(eng::Layers::nameToLayer("UI"));
    eng::RectTransform& rt = eng::rectTransformOf(root);
    rt.setAnchors({0, 0}, {1, 1});
    rt.setSizeDelta({0, 0});
    root.addComponent<eng::Image>()->color = {0, 0, 0, 0.45f};
    eng::GameObject& window = Panel(root, "Window", {0.5f, 0.5f}, {0, 0}, {840, 560}, kWindow)->gameObject();
    auto* panel = root.addComponent<InforPanel>();
    panel->msgText = Label(window, "Message", "", 56, {0.5f, 0.5f}, {0, 90}, {760, 260}, kInk);
    // The caption is one space, not empty: MakeButton creates no label for an empty caption, and
    // the Text lookups below would then find none.
    eng::Button* b1 = MakeButton(window, "Button1", " ", {0.5f, 0.5f}, {-190, -170}, {320, 140}, kYes);
    eng::Button* b2 = MakeButton(window, "Button2", " ", {0.5f, 0.5f}, {190, -170}, {320, 140}, kNo);
    panel->button1 = b1;
    panel->button2 = b2;
    panel->btn1Text = b1->gameObject().getComponentInChildren<eng::Text>();
    panel->btn2Text = b2->gameObject().getComponentInChildren<eng::Text>();
    AddOpenClose(root, window);
}

// A solution picture with its step written in the band above it (the hint screen's layout
// leaves that band between the pictures).
void BuildAnswerImage(eng::GameObject& root) {
    root.setLayer(eng::Layers::nameToLayer("UI"));
    eng::RectTransform& rt = eng::rectTransformOf(root);
    rt.setSizeDelta({900, 1600});
    auto* img = root.addComponent<eng::Image>();
    img->preserveAspect = true;
    img->raycastTarget = false;  // drags reach the scrolling list below
    eng::Text* caption = Label(root, "Caption", "", HudLayout::kCaptionFont, {0.5f, 1}, {0, 0},
                               {0, HudLayout::kCaptionBand}, eng::Color::white());
    eng::RectTransform& c = caption->rectTransform();
    c.setAnchors({0, 1}, {1, 1});
    // With the pivot on its bottom edge and a zero offset, the caption stands on the picture's top
    // edge and extends upwards, outside the picture.
    c.setPivot({0.5f, 0});
    c.setSizeDelta({0, HudLayout::kCaptionBand});
    c.setAnchoredPosition({0, 0});
}
}  // namespace

void RegisterUiTemplates() {
    eng::Assets::registerPrefab("InforPanel", {"InforPanel", BuildInforPanel});
    eng::Assets::registerPrefab("AnswerImage", {"AnswerImage", BuildAnswerImage});
}

}  // namespace sanshi::screens
