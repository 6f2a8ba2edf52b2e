#include "game/ui/ui_manager.h"

#include <string>

#include "engine/ads/ads.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/core/message_manager.h"
#include "game/core/time_action.h"
#include "game/game/game_ads.h"
#include "game/game/game_manager.h"
#include "game/ui/infor_panel.h"

namespace sanshi {

namespace {
constexpr float kWinPanelDelay = 1.5f;  // seconds: the character's win effect plays first
const eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// An unset reference is skipped, so a scene may leave out single buttons.
void AddClick(const eng::Ref<eng::Button>& b, eng::Action<> a) {
    if (eng::Button* button = b.get()) button->onClick.addListener(std::move(a));
}

void SetActive(eng::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

// Gives null for an unset button or one without a parent; SetActive accepts that null, so callers
// can chain the two unchecked.
eng::GameObject* ParentOf(const eng::Ref<eng::Button>& b) {
    eng::Button* button = b.get();
    eng::Transform* p = button ? button->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}
}  // namespace

void UImanager::onCreate() {
    // The base version publishes this manager as Instance; without this call the static reference
    // would not point here.
    UIManagerBase::onCreate();
    MessageManager::BindAction(MsgKey::Quit, eng::Action<>(this, &UImanager::ShowQuitPanel));
    MessageManager::BindAction(MsgKey::Win, eng::Action<>(this, &UImanager::GameWin));
    MessageManager::BindAction<bool>(MsgKey::PushStone, eng::Action<bool>(this, &UImanager::SetAllButtonDisable));
    MessageManager::BindAction<bool>(MsgKey::Portaling, eng::Action<bool>(this, &UImanager::SetAllButtonDisable));
    // Tested after the bindings, so a scene without HUD buttons still answers the four messages.
    if (!button_right) return;
    WireButtons();
    if (eng::Text* t = levelStr.get()) t->text = "-第" + std::to_string(GameManager::CurLevel) + "关-";
}

void UImanager::WireButtons() {
    AddClick(button_right, eng::Action<>(this, &UImanager::OnClickRight));
    AddClick(button_top, eng::Action<>(this, &UImanager::OnClickTop));
    AddClick(button_forward, eng::Action<>(this, &UImanager::OnClickForward));
    AddClick(button_ori, eng::Action<>(this, &UImanager::OnClickOrig));
    AddClick(button_reback, eng::Action<>(this, &UImanager::RebackLevel));
    AddClick(button_back, eng::Action<>(this, &UImanager::BackMain));
    AddClick(button_ads, eng::Action<>(this, &UImanager::Answer));
}

// The game identifier is the advertising setting, not a literal of the game.
void UImanager::onStart() {
    eng::Ads& ads = world().system<eng::Ads>();
    gameAds = std::make_shared<GameAds>(ads.settings().gameId, ads.service());
    // The answer panel stays hidden until ShowAnswer switches it on.
    SetActive(answerPanel.get(), false);
}

// Each view button: the request first (the camera and the level react), then the groups, then
// the sound.
// Escape on the desktop and Back on a phone ask what the quit button asks, unless a dialog is
// already up (the player answers that one first).
void UImanager::onUpdate() {
    eng::Input* input = world().findSystem<eng::Input>();
    if (!input || !input->escapePressed()) return;
    if (world().findObjectOfType<InforPanel>()) return;
    ShowQuitPanel();
}

void UImanager::OnClickRight() {
    ChangeView(MsgKey::ClickRight, true);
}
void UImanager::OnClickTop() {
    ChangeView(MsgKey::ClickUp, true);
}
void UImanager::OnClickForward() {
    ChangeView(MsgKey::ClickForward, true);
}
void UImanager::OnClickOrig() {
    ChangeView(MsgKey::ClickOrig, false);
}

// axisView is true for Right, Top and Forward and false for Orig; it picks both the group to show
// and the sound. Without a GameManager the view still changes, silently.
void UImanager::ChangeView(std::string_view key, bool axisView) {
    MessageManager::Run(key);
    SetOriBtnActive(axisView);
    GameManager* gm = GameManager::instance.get();
    if (!gm) return;
    if (axisView)
        gm->PlayerChangeAudio();
    else
        gm->PlayerChangeBackAudio();
}

// Works on the parents, so one call switches a whole group. After an axis view (true) the Orig
// group shows and the axis group hides; false does the reverse.
void UImanager::SetOriBtnActive(bool b) {
    SetActive(ParentOf(button_ori), b);
    SetActive(ParentOf(button_right), !b);
}

// True disables and greys, false enables again. Enabling sets plain white rather than a remembered
// colour, so these images are expected to be white at rest.
void UImanager::SetAllButtonDisable(bool b) {
    const eng::Ref<eng::Button>* views[] = {&button_top, &button_right, &button_forward, &button_ori};
    for (auto* ref : views)
        if (eng::Button* button = ref->get()) button->setEnabled(!b);
    for (auto* ref : views)
        if (eng::Button* button = ref->get())
            if (auto* img = button->getComponent<eng::Image>()) img->color = b ? kGrey : eng::Color::white();
}

void UImanager::RebackLevel() {
    GameManager::LoadLevel(GameManager::CurLevel);
}
void UImanager::BackMain() {
    GameManager::LoadLevel(0);
}

// The safe answer takes the main place (the first, green button): a hurried tap keeps the game.
void UImanager::ShowQuitPanel() {
    eng::App* app = &world().app();
    if (auto* panel = ShowPanel<InforPanel>("InforPanel", false))
        panel->Init("退出游戏？", "算了", "是的", {}, eng::Action<>([app] { app->quit(); }));
}

// The delayed call holds a weak reference: a scene left within the pause takes its HUD along.
// A hint bought for the level is given up: the level is won.
void UImanager::GameWin() {
    GameManager::ForgetHint(GameManager::CurLevel);
    eng::Ref<UImanager> self(this);
    TimeAction::Delay(kWinPanelDelay, eng::Action<>([self] {
                          if (UImanager* ui = self.get()) ui->ShowWinPanel();
                      }));
    SetAllButtonDisable(true);
}

// CurLevel is read when the button is pressed: on level 4 the first button loads level 5. The
// second loads 0, the level select.
void UImanager::ShowWinPanel() {
    if (auto* panel = ShowPanel<InforPanel>("InforPanel", false))
        panel->Init("胜利", "下一关", "选关", eng::Action<>([] { GameManager::LoadLevel(GameManager::CurLevel + 1); }),
                    eng::Action<>([] { GameManager::LoadLevel(0); }));
}

}  // namespace sanshi
