// The scene's UI manager. In a level it is the heads-up display: the view buttons in two groups
// that replace each other (Right, Top and Forward; Orig), restart, back to level select, the hint
// button and the level label. In every scene it answers "Quit" with the quit dialog, "Win" with
// the win dialog, and greys the view buttons during a stone push or a portal passage. It also
// offers videos for energy and for hints.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/scene/routine.h"
#include "game/ui/ui_manager_base.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace sanshi {

class GameAds;

class UImanager : public UIManagerBase {
public:
    eng::Ref<eng::Button> button_top;
    eng::Ref<eng::Button> button_right;  // its parent is the axis group; unset: no HUD buttons
    eng::Ref<eng::Button> button_forward;
    eng::Ref<eng::Button> button_ori;  // its parent is the Orig group
    eng::Ref<eng::Button> button_reback;
    eng::Ref<eng::Button> button_back;
    eng::Ref<eng::Button> button_ads;
    eng::Ref<eng::Text> levelStr;
    std::shared_ptr<GameAds> gameAds;  // made on the first frame
    eng::Ref<eng::GameObject> answerPanel;

    // The energy offer, made when level `levelID` could not start for want of energy: a video for
    // ten points, or back to level select.
    void ShowAddEnergy(int levelID);

protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    void OnClickRight();
    void OnClickTop();
    void OnClickForward();
    void OnClickOrig();
    void ChangeView(std::string_view key, bool axisView);
    void SetOriBtnActive(bool b);
    void SetAllButtonDisable(bool b);
    void RebackLevel();
    void BackMain();
    void ShowQuitPanel();
    void GameWin();
    void ShowWinPanel();

    void PlayEnergyAds();
    void EnergyAdsCallBack();

    void Answer();
    void OfferHint();
    void SayHintUnavailable();
    eng::Routine WaitForHint(std::string folder);
    void PlayAds();
    void AdsCallback();
    void ShowAnswer();

    void WireButtons();

    eng::RoutineHandle hintWait;
    int energyFor =
        0;  // the level the latest energy offer was made for  // while the level's hint pictures are on their way
};

}  // namespace sanshi
