// Build index 1: the scrolling grid of level buttons (won levels marked), the energy display with
// the time until the next point, the
// quit and sound buttons.
#include <string>

#include "content/screens/screens.h"
#include "content/screens/ui_parts.h"
#include "engine/ui/ui.h"
#include "game/game/energy_panel.h"
#include "game/ui/level_btn.h"
#include "game/ui/menu_buttons.h"
#include "game/ui/my_button.h"
#include "game/ui/ui_manager.h"
#include "game/ui/variable_panel.h"

namespace sanshi::screens {

namespace {
const eng::Color kBackground{0.9f, 0.92f, 0.86f, 1};
using palette::kInk;
constexpr eng::Vec2 kCell{200, 200};
constexpr eng::Vec2 kSpacing{40, 40};
constexpr float kGridWidth = 960;  // four buttons a row
constexpr float kNumberFont = 80;  // a level's number: two digits leave the corners free
constexpr float kBadge = 48;       // the won badge's side

// A check mark drawn as two strokes (the font's "✓" comes out as a root sign "√").
void CheckMark(eng::GameObject& badge) {
    struct Stroke {
        const char* name;
        eng::Vec2 centre, size;
        float degrees;
    };
    for (const Stroke& s : {Stroke{"Short", {-8, -3}, {18, 7}, -45}, Stroke{"Long", {5, 2}, {30, 7}, 50}}) {
        eng::Image* stroke = Panel(badge, s.name, {0.5f, 0.5f}, s.centre, s.size, eng::Color::white());
        stroke->raycastTarget = false;
        stroke->transform().setLocalRotation(eng::Quat::euler(0, 0, s.degrees));
    }
}

// The level number is taken from the digits of the name, so the name holds no other digit. A
// locked level shows its number under the lock; a won one its badge in the corner, clear of a
// two-digit number.
void LevelButton(eng::GameObject& grid, int level) {
    eng::Button* b =
        MakeButton(grid, "Level_" + std::to_string(level), "", {0, 1}, {0, 0}, kCell, palette::kLevelPlate);
    eng::GameObject& o = b->gameObject();
    o.addComponent<MyButton>();
    auto* lb = o.addComponent<LevelBtn>();
    lb->levelText = Label(o, "Text", std::to_string(level), kNumberFont, kInk);
    eng::Image* lock = Panel(o, "Lock", {0.5f, 0.5f}, {0, 0}, {0, 0}, palette::kLock);
    lock->rectTransform().setAnchors({0, 0}, {1, 1});
    lock->raycastTarget = false;
    Label(lock->gameObject(), "Text", "锁", 56, {0.5f, 0.5f}, {0, 50}, {180, 70});
    lb->lockedText = Label(lock->gameObject(), "Number", std::to_string(level), 64, {0.5f, 0.5f}, {0, -40}, {180, 80});
    lb->lockImgObj = &lock->gameObject();
    eng::Image* won = Panel(o, "Won", {1, 1}, {-kBadge / 2 - 4, -kBadge / 2 - 4}, {kBadge, kBadge}, palette::kWonMark);
    won->raycastTarget = false;
    CheckMark(won->gameObject());
    lb->wonMark = &won->gameObject();
}

// Room kept above the scroll view for the title and below it for the quit button.
constexpr float kAboveGrid = 330, kBelowGrid = 290;

void LevelGrid(eng::GameObject& canvas, int levelCount) {
    // The view spans the screen's height between the title and the quit button: 1300 tall on the
    // portrait screen the layout is made for, shorter (and scrolled) on a phone held sideways.
    eng::RectTransform* view = Rect(canvas, "ScrollView", {0.5f, 0.5f}, {0, 0}, {kGridWidth, 0});
    view->setAnchors({0.5f, 0}, {0.5f, 1});
    view->setSizeDelta({kGridWidth, -(kAboveGrid + kBelowGrid)});
    view->setAnchoredPosition({0, (kBelowGrid - kAboveGrid) / 2});
    view->gameObject().addComponent<eng::RectMask>();
    view->gameObject().addComponent<eng::Image>()->color = {1, 1, 1, 0.25f};
    auto* scroll = view->gameObject().addComponent<eng::ScrollRect>();
    eng::RectTransform* content = Rect(view->gameObject(), "Content", {0.5f, 1}, {0, 0}, {kGridWidth, 1300});
    content->setPivot({0.5f, 1});
    auto* grid = content->gameObject().addComponent<eng::GridLayoutGroup>();
    grid->cellSize = kCell;
    grid->spacing = kSpacing;
    grid->padding = {20, 20, 20, 20};
    content->gameObject().addComponent<VariablePanel>();
    scroll->content = content;
    for (int level = 1; level <= levelCount; ++level) LevelButton(content->gameObject(), level);
}

void EnergyDisplay(eng::GameObject& canvas) {
    eng::Image* plate = Panel(canvas, "EnergyPanel", {1, 1}, {-190, -90}, {320, 110}, {1, 1, 1, 0.7f});
    Label(plate->gameObject(), "Caption", "体力", 44, {0, 0.5f}, {70, 0}, {120, 100}, kInk);
    auto* panel = plate->gameObject().addComponent<EnergyPanel>();
    panel->energyText = Label(plate->gameObject(), "Value", "5/5", 56, {1, 0.5f}, {-90, 0}, {180, 100}, kInk);
    // Under the plate, while below the cap: when the next point comes.
    panel->timeText = Label(plate->gameObject(), "NextPoint", "", 44, {0.5f, 0}, {0, -36}, {340, 60}, kInk);
}
}  // namespace

void BuildLevelSelect(eng::World& world, int levelCount) {
    DelayHost(world);
    eng::GameObject* canvas = MainCanvas(world);
    Panel(*canvas, "Background", {0.5f, 0.5f}, {0, 0}, {0, 0}, kBackground)->rectTransform().setAnchors({0, 0}, {1, 1});
    Label(*canvas, "Title", "选关", 100, {0.5f, 1}, {0, -220}, {600, 160}, kInk);
    EnergyDisplay(*canvas);
    LevelGrid(*canvas, levelCount);
    eng::Button* quit = MakeButton(*canvas, "QuitButton", "退出", {0.5f, 0}, {0, 150}, {400, 140}, palette::kGrey);
    quit->gameObject().addComponent<QuitButton>();
    SoundSwitch(*canvas, {0, 1}, {190, -100}, {320, 140});
    world.createObject("UImanager", &canvas->transform())->addComponent<UImanager>();
    FadePanel(world);
}

}  // namespace sanshi::screens
