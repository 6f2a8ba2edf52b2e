// The two rewarded-video offers of the UI manager: ten energy points, and the level's solution.
#include <string>

#include "engine/assets/late_assets.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "game/game/energy_rules.h"
#include "game/game/game_ads.h"
#include "game/game/game_manager.h"
#include "game/ui/answer_panel.h"
#include "game/ui/infor_panel.h"
#include "game/ui/ui_manager.h"

namespace sanshi {

namespace {
// A reward callback may arrive after its scene has gone (the service keeps the last one until a
// video finishes); it then does nothing rather than reach a destroyed HUD.
eng::Action<> WhileAlive(UImanager* ui, void (UImanager::*method)()) {
    eng::Ref<UImanager> self(ui);
    return eng::Action<>([self, method] {
        if (UImanager* u = self.get()) (u->*method)();
    });
}
}  // namespace

// The first line says why the offer is made; the second is the offer itself.
void UImanager::ShowAddEnergy(int levelID) {
    energyFor = levelID;
    if (auto* panel = ShowPanel<InforPanel>("InforPanel", false))
        panel->Init("体力用完了\n观看广告获得10体力", "好的", "算了", eng::Action<>(this, &UImanager::PlayEnergyAds),
                    eng::Action<>([] { GameManager::LoadLevel(0); }));
}

void UImanager::PlayEnergyAds() {
    if (gameAds) gameAds->ShowRewardAds(WhileAlive(this, &UImanager::EnergyAdsCallBack));
}

// From level select the level whose button was tapped opens (the player chose it already); on
// the highest unlocked level the offer came from the restart button, so that level starts;
// otherwise it came from the win dialog.
void UImanager::EnergyAdsCallBack() {
    GameManager::Energy += energy::kVideoReward;
    GameManager::RecordEnergyTime();
    if (GameManager::CurLevel == 0) {
        if (energyFor > 0) GameManager::LoadLevel(energyFor);
        return;
    }
    if (GameManager::LevelMax == GameManager::CurLevel) {
        GameManager::LoadLevel(GameManager::LevelMax);
        return;
    }
    if (auto* panel = ShowPanel<InforPanel>("InforPanel", false))
        panel->Init("恭喜获得10点体力", "下一关", "选关",
                    eng::Action<>([] { GameManager::LoadLevel(GameManager::CurLevel + 1); }),
                    eng::Action<>([] { GameManager::LoadLevel(0); }));
}

namespace {
constexpr float kHintWaitSeconds = 10;  // a fetch still unfinished by then counts as out of reach
}  // namespace

// The level's pictures may not have arrived yet (the web build fetches them on first need). The
// video is offered only once they are here: a video watched for pictures that cannot come would
// be lost. Natively they are always here and the offer opens at once.
void UImanager::Answer() {
    if (hintWait.running()) return;  // the tap before is still waiting for them
    const std::string folder = "Level " + std::to_string(GameManager::CurLevel);
    switch (eng::LateAssets::request(folder)) {
        case eng::LateState::Here:
            OfferHint();
            break;
        case eng::LateState::Unavailable:
            SayHintUnavailable();
            break;
        case eng::LateState::Coming:
            hintWait = startRoutine(WaitForHint(folder));
            break;
    }
}

eng::Routine UImanager::WaitForHint(std::string folder) {
    for (float waited = 0; eng::LateAssets::state(folder) == eng::LateState::Coming;
         waited += world().time().deltaTime) {
        if (waited >= kHintWaitSeconds) {
            SayHintUnavailable();
            co_return;
        }
        co_await eng::nextFrame();
    }
    if (eng::LateAssets::state(folder) == eng::LateState::Here)
        OfferHint();
    else
        SayHintUnavailable();
}

// A hint bought for this level and not yet won is shown again at once: it was paid for.
void UImanager::OfferHint() {
    if (GameManager::HintBought(GameManager::CurLevel)) {
        ShowAnswer();
        return;
    }
    if (auto* panel = ShowPanel<InforPanel>("InforPanel", false))
        panel->Init("观看广告获得提示", "好的", "算了", eng::Action<>(this, &UImanager::PlayAds), {});
}

// One line and one button: no video is offered, nothing is spent.
void UImanager::SayHintUnavailable() {
    if (auto* panel = ShowPanel<InforPanel>("InforPanel", false)) {
        panel->Init("没有网络，本关提示尚未下载", "好的", "", {}, {});
        if (eng::Button* second = panel->button2.get()) second->gameObject().setActive(false);
    }
}

void UImanager::PlayAds() {
    if (gameAds) gameAds->ShowRewardAds(WhileAlive(this, &UImanager::AdsCallback));
}

void UImanager::AdsCallback() {
    eng::log::info("观看完成");
    GameManager::KeepHint(GameManager::CurLevel);
    ShowAnswer();
}

void UImanager::ShowAnswer() {
    eng::GameObject* panel = answerPanel.get();
    if (!panel) {
        eng::log::error("ShowAnswer: this scene has no answer panel");
        return;
    }
    panel->setActive(true);
    if (auto* answer = panel->getComponent<AnswerPanel>())
        answer->Show(GameManager::CurLevel);
    else
        eng::log::error("ShowAnswer: the answer panel has no AnswerPanel");
}

}  // namespace sanshi
