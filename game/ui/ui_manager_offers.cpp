// The two rewarded-video offers of the UI manager: ten energy points, and the level's solution.
#include "engine/core/log.h"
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

void UImanager::ShowAddEnergy() {
    if (auto* panel = ShowPanel<InforPanel>("InforPanel", false))
        panel->Init("观看广告获得10体力", "好的", "算了", eng::Action<>(this, &UImanager::PlayEnergyAds),
                    eng::Action<>([] { GameManager::LoadLevel(0); }));
}

void UImanager::PlayEnergyAds() {
    if (gameAds) gameAds->ShowRewardAds(WhileAlive(this, &UImanager::EnergyAdsCallBack));
}

// From level select the player picks the level again; on the highest unlocked level the offer
// came from the restart button, so that level starts; otherwise it came from the win dialog.
void UImanager::EnergyAdsCallBack() {
    GameManager::Energy += energy::kVideoReward;
    GameManager::RecordEnergyTime();
    if (GameManager::CurLevel == 0) return;
    if (GameManager::LevelMax == GameManager::CurLevel) {
        GameManager::LoadLevel(GameManager::LevelMax);
        return;
    }
    if (auto* panel = ShowPanel<InforPanel>("InforPanel", false))
        panel->Init("恭喜获得10点体力", "下一关", "选关",
                    eng::Action<>([] { GameManager::LoadLevel(GameManager::CurLevel + 1); }),
                    eng::Action<>([] { GameManager::LoadLevel(0); }));
}

void UImanager::Answer() {
    if (auto* panel = ShowPanel<InforPanel>("InforPanel", false))
        panel->Init("观看广告获得提示", "好的", "算了", eng::Action<>(this, &UImanager::PlayAds), {});
}

void UImanager::PlayAds() {
    if (gameAds) gameAds->ShowRewardAds(WhileAlive(this, &UImanager::AdsCallback));
}

void UImanager::AdsCallback() {
    eng::log::info("观看完成");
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
