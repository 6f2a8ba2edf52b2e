/*
 * Assembles the objects the screens are made of. Widgets are created through Rect, which makes the
 * child, hands down the parent's layer and places it; Panel adds an image to that, and MakeButton
 * puts a button and a label on a panel. The other functions create whole canvases or hosts and
 * connect them through tags and component fields. Draw order rests on the canvases' sorting
 * orders: the save notice at 90 lies below the fade at 100.
 */
#include "content/screens/ui_parts.h"

#include "engine/audio/audio.h"
#include "engine/ui/ui.h"
#include "game/core/time_action.h"
#include "game/game/game_manager.h"
#include "game/game/save_notice.h"
#include "game/tween/color_animations.h"
#include "game/ui/my_button.h"
#include "game/ui/sound_button.h"

namespace sanshi::screens {

// The layer set here reaches the widgets built below the canvas, as Rect copies it from parent to
// child.
eng::GameObject* MainCanvas(eng::World& world) {
    eng::GameObject* canvas = world.createObject("Canvas");
    canvas->setTag("MainUI");
    canvas->setLayer(eng::Layers::nameToLayer("UI"));
    canvas->addComponent<eng::Canvas>();
    return canvas;
}

// Both anchors are the same point, so the size is absolute and does not follow the parent. To fill
// the parent instead, a caller passes a zero size and then moves the anchors to opposite corners,
// as FadePanel does.
eng::RectTransform* Rect(eng::GameObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 offset,
                         eng::Vec2 size) {
    eng::GameObject* o = parent.world().createObject(name, &parent.transform());
    o->setLayer(parent.layer());
    eng::RectTransform& rt = eng::rectTransformOf(*o);
    rt.setAnchors(anchor, anchor);
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(offset);
    return &rt;
}

eng::Image* Panel(eng::GameObject& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 offset, eng::Vec2 size,
                  eng::Color color) {
    eng::RectTransform* rt = Rect(parent, name, anchor, offset, size);
    auto* img = rt->gameObject().addComponent<eng::Image>();
    img->color = color;
    return img;
}

eng::Text* Label(eng::GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                 eng::Color color) {
    eng::RectTransform* rt = Rect(parent, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rt->setAnchors({0, 0}, {1, 1});  // fill the parent
    auto* t = rt->gameObject().addComponent<eng::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

eng::Text* Label(eng::GameObject& parent, const std::string& name, const std::string& text, float fontSize,
                 eng::Vec2 anchor, eng::Vec2 offset, eng::Vec2 size, eng::Color color) {
    eng::RectTransform* rt = Rect(parent, name, anchor, offset, size);
    auto* t = rt->gameObject().addComponent<eng::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    return t;
}

// The font size is 0.4 of the button's height, so a button 160 high gets 64. An empty caption
// creates no Text child at all, which matters to callers that look one up afterwards.
eng::Button* MakeButton(eng::GameObject& parent, const std::string& name, const std::string& caption, eng::Vec2 anchor,
                        eng::Vec2 offset, eng::Vec2 size, eng::Color plate, eng::Color ink) {
    eng::Image* img = Panel(parent, name, anchor, offset, size, plate);
    auto* b = img->gameObject().addComponent<eng::Button>();
    b->targetGraphic = img;
    if (!caption.empty()) Label(img->gameObject(), "Text", caption, size.y * 0.4f, ink);
    return b;
}

eng::Button* SoundSwitch(eng::GameObject& parent, eng::Vec2 anchor, eng::Vec2 offset, eng::Vec2 size) {
    eng::Button* b =
        MakeButton(parent, "SoundButton", SoundButton::kOnText, anchor, offset, size, palette::kLight, palette::kInk);
    b->gameObject().addComponent<MyButton>();
    // Picks up the label MakeButton made, which exists only as long as kOnText is not empty.
    b->gameObject().addComponent<SoundButton>()->caption = b->gameObject().getComponentInChildren<eng::Text>();
    return b;
}

eng::GameObject* FadePanel(eng::World& world) {
    eng::GameObject* canvasObj = world.createObject("FadeCanvas");
    canvasObj->setLayer(eng::Layers::nameToLayer("UI"));
    canvasObj->addComponent<eng::Canvas>()->sortingOrder = 100;  // above every other canvas
    eng::Image* img = Panel(*canvasObj, "FadePanel", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 0, 0});
    img->rectTransform().setAnchors({0, 0}, {1, 1});
    img->raycastTarget = false;  // the fade never takes a tap
    eng::GameObject& fade = img->gameObject();
    fade.setTag("FadePanel");
    auto* anim = fade.addComponent<ImageAnimation>();
    ImageAnim out;
    out.name = "fade out";
    out.lifeTime = kFadeSeconds;
    out.gradient = eng::Gradient::fade({0, 0, 0, 0}, {0, 0, 0, 1});
    ImageAnim in;
    in.name = "fade in";
    in.lifeTime = kFadeSeconds;
    // Plays as soon as the object is enabled, so a scene opens from black without a call; the
    // other record leaves this flag at its default.
    in.playOnEnable = true;
    in.gradient = eng::Gradient::fade({0, 0, 0, 1}, {0, 0, 0, 0});
    anim->anims = {out, in};
    return &fade;
}

namespace {
// Low on the screen, above the view buttons' row and below every dialog; under the fade, which
// covers it as it covers the scene.
void SaveNoticeCanvas(eng::GameObject& manager) {
    // A child of the manager, so it stays with the manager across scene loads.
    eng::GameObject* canvasObj = manager.world().createObject("SaveNoticeCanvas", &manager.transform());
    canvasObj->setLayer(eng::Layers::nameToLayer("UI"));
    canvasObj->addComponent<eng::Canvas>()->sortingOrder = 90;
    auto* notice = canvasObj->addComponent<SaveNotice>();
    // Anchored to the middle of the bottom edge with the offset measured to its centre, the plate
    // spans 275 - 42 = 233 to 275 + 42 = 317 units above the foot of the screen.
    eng::Image* plate = Panel(*canvasObj, "SaveNotice", {0.5f, 0.0f}, {0, 275}, {440, 84}, {0.1f, 0.1f, 0.12f, 0.78f});
    plate->raycastTarget = false;  // the line never takes a tap
    notice->plate = plate;
    notice->line = Label(plate->gameObject(), "Text", "", 40, palette::kCaption);
}
}  // namespace

eng::GameObject* Manager(eng::World& world, bool useEnergy, bool pc) {
    eng::GameObject* o = world.createObject("GameManager");
    o->addComponent<eng::AudioSource>();
    SaveNoticeCanvas(*o);  // before the manager, whose creation looks it up
    auto* gm = o->addComponent<GameManager>();
    // Both flags are assigned after addComponent, so code that runs while the manager is being
    // created still sees their defaults.
    gm->UseEnergy = useEnergy;
    gm->PC = pc;
    return o;
}

// A root object, not a child of the manager, so its life is not tied to the manager's.
eng::GameObject* DelayHost(eng::World& world) {
    eng::GameObject* o = world.createObject("TimeAction");
    o->addComponent<TimeAction>();
    return o;
}

}  // namespace sanshi::screens
