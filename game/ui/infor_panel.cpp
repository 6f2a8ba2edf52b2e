#include "game/ui/infor_panel.h"

#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/tween/transform_animations.h"

namespace sanshi {

void InforPanel::onCreate() {
    if (eng::Button* b = button1.get()) b->onClick.addListener(eng::Action<>(this, &InforPanel::OnClickBtn1));
    if (eng::Button* b = button2.get()) b->onClick.addListener(eng::Action<>(this, &InforPanel::OnClickBtn2));
    anim = getComponent<RectTransformAnimation>();
    eng::Ref<eng::GameObject> self(&gameObject());
    // Bound to record 1, so the end of the opening, record 0, destroys nothing. Both records are
    // needed: without record 1, this call and the Play in Close are ignored and the dialog stays.
    if (RectTransformAnimation* a = anim.get())
        a->BindEndAction(1, eng::Action<>([self] {
                             if (eng::GameObject* o = self.get()) o->world().destroy(o);
                         }));
}

void InforPanel::Init(const std::string& msg, const std::string& btn1str, const std::string& btn2str,
                      eng::Action<> action1, eng::Action<> action2) {
    if (eng::Text* t = msgText.get()) t->text = msg;
    if (eng::Text* t = btn1Text.get()) t->text = btn1str;
    if (eng::Text* t = btn2Text.get()) t->text = btn2str;
    btn1Action = std::move(action1);
    btn2Action = std::move(action2);
    openedAt = world().time().time;
    if (RectTransformAnimation* a = anim.get()) a->Play(0);
}

// A tap in the dialog's first moments was aimed at what stood there before it: the second tap of
// a double tap on 下一关 would otherwise accept the energy offer that the first one opened.
bool InforPanel::TakesTaps() const {
    return world().time().time - openedAt >= kIgnoreTapsSeconds;
}

// The callback runs before the closing starts, so a callback that loads a scene or quits does so
// while the dialog is still fully shown.
void InforPanel::OnClickBtn1() {
    if (!TakesTaps()) return;
    btn1Action.invokeIfAny();
    Close();
}

void InforPanel::OnClickBtn2() {
    if (!TakesTaps()) return;
    btn2Action.invokeIfAny();
    Close();
}

void InforPanel::Close() {
    // Play first stops a running record, so a click during the opening cuts it short.
    if (RectTransformAnimation* a = anim.get()) a->Play(1);
}

}  // namespace sanshi
