// One past the last level: the end of the game, with the way back to level select.
#include "content/screens/screens.h"
#include "content/screens/ui_parts.h"
#include "engine/ui/ui.h"
#include "game/ui/menu_buttons.h"
#include "game/ui/ui_manager.h"

namespace sanshi::screens {

void BuildEndScreen(eng::World& world) {
    DelayHost(world);
    eng::GameObject* canvas = MainCanvas(world);
    const eng::Color ink = palette::kInk;
    Panel(*canvas, "Background", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0.95f, 0.9f, 0.8f, 1})
        ->rectTransform()
        .setAnchors({0, 0}, {1, 1});
    // Stacked about the screen's centre, so they keep apart on a screen held sideways too.
    Label(*canvas, "Title", "恭喜通关", 140, {0.5f, 0.5f}, {0, 280}, {900, 200}, ink);
    Label(*canvas, "Thanks", "感谢游玩三视", 60, {0.5f, 0.5f}, {0, 80}, {900, 100}, ink);
    eng::Button* back = MakeButton(*canvas, "EndButton", "返回选关", {0.5f, 0.5f}, {0, -180}, {520, 160}, palette::kBlue);
    back->gameObject().addComponent<EndButton>();
    world.createObject("UImanager", &canvas->transform())->addComponent<UImanager>();
    FadePanel(world);
}

}  // namespace sanshi::screens
