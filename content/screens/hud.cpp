// The HUD of a level scene: the view buttons (Right, Top and Forward in one group, Orig in the
// other), restart, back to level select, the hint button, the level label with the level's title
// under it, and the answer panel.
#include "content/screens/screens.h"
#include "content/screens/ui_parts.h"
#include "engine/ui/ui.h"
#include "game/game/energy_panel.h"
#include "game/ui/answer_panel.h"
#include "game/ui/hud_layout.h"
#include "game/ui/my_button.h"
#include "game/ui/refusal_line.h"
#include "game/ui/ui_manager.h"

namespace sanshi::screens {

namespace {
const eng::Color kView = palette::kViewInk;
const eng::Color kTool = palette::kGrey;
const eng::Color kLabelInk{0.15f, 0.15f, 0.2f, 1};
const eng::Color kRefusalInk{0.55f, 0.13f, 0.1f, 1};  // a deep red, in keeping with the refused ring
constexpr eng::Vec2 kViewSize = HudLayout::kViewSize;

// A group object is only a parent to switch on and off; it spans the bottom bar.
eng::GameObject& Group(eng::GameObject& canvas, const char* name) {
    eng::RectTransform* g = Rect(canvas, name, {0.5f, 0}, {0, 140}, {1000, 170});
    return g->gameObject();
}

eng::Button* ViewButton(eng::GameObject& group, const char* name, const char* caption, float x) {
    eng::Button* b = MakeButton(group, name, caption, {0.5f, 0.5f}, {x, 0}, kViewSize, eng::Color::white());
    b->gameObject().addComponent<MyButton>();
    if (auto* t = b->gameObject().getComponentInChildren<eng::Text>()) t->color = kView;
    return b;
}

// The energy in a level: "体力" over the number, in the tool row (it only shows: points come
// back on the level-select screen).
eng::GameObject* HudEnergy(eng::GameObject& canvas) {
    eng::Image* plate = Panel(canvas, "HudEnergy", {0.5f, 1}, {0, -100}, HudLayout::kEnergySize, {1, 1, 1, 0.7f});
    plate->raycastTarget = false;
    Label(plate->gameObject(), "Caption", "体力", 36, {0.5f, 1}, {0, -30}, {180, 50}, kLabelInk);
    eng::Text* value = Label(plate->gameObject(), "Value", "", 52, {0.5f, 0}, {0, 44}, {180, 70}, kLabelInk);
    auto* panel = plate->gameObject().addComponent<EnergyPanel>();
    panel->energyText = value;
    panel->givesPoints = false;
    return &plate->gameObject();
}

eng::GameObject* AnswerPanelObject(eng::GameObject& canvas, HudLayout& layout) {
    eng::Image* back = Panel(canvas, "AnswerPanel", {0.5f, 0.5f}, {0, 0}, {0, 0},
                             {0, 0, 0, 0.9f});  // the HUD hardly shows through the captions
    back->rectTransform().setAnchors({0, 0}, {1, 1});
    eng::GameObject& panelObj = back->gameObject();
    eng::RectTransform* view = Rect(panelObj, "ScrollView", {0.5f, 0.5f}, {0, 80}, {960, 1500});
    view->gameObject().addComponent<eng::RectMask>();
    view->gameObject().addComponent<eng::Image>()->color = {1, 1, 1, 0.1f};
    auto* scroll = view->gameObject().addComponent<eng::ScrollRect>();
    eng::RectTransform* content = Rect(view->gameObject(), "Content", {0.5f, 1}, {0, 0}, {960, 1500});
    content->setPivot({0.5f, 1});
    auto* grid = content->gameObject().addComponent<eng::GridLayoutGroup>();
    grid->cellSize = {900, 900};
    grid->spacing = {0, 30};
    grid->padding = {30, 30, 30, 30};
    grid->fitHeight = true;  // as tall as the pictures it holds, so the last one can be scrolled to
    scroll->content = content;
    layout.answerView = &view->gameObject();
    layout.answerGrid = grid;
    auto* answer = panelObj.addComponent<AnswerPanel>();
    answer->content = &content->gameObject();
    eng::Button* close = MakeButton(panelObj, "Close", "关闭", {0.5f, 0}, {0, 130}, HudLayout::kCloseSize, kTool);
    layout.answerClose = &close->gameObject();
    eng::Ref<AnswerPanel> a(answer);
    close->onClick.addListener([a] {
        if (AnswerPanel* p = a.get()) p->Close();
    });
    // Hidden from the start, not only from the first frame: it covers the whole level, and a press
    // on it in the level's first frame would count as the interface's until its release.
    panelObj.setActive(false);
    return &panelObj;
}
}  // namespace

void AddLevelHud(eng::World& world, const std::string& title) {
    DelayHost(world);
    eng::GameObject* canvas = MainCanvas(world);
    auto* ui = world.createObject("UImanager", &canvas->transform())->addComponent<UImanager>();

    eng::GameObject& axis = Group(*canvas, "AxisGroup");
    ui->button_right = ViewButton(axis, "Right", "右视", -260);
    ui->button_top = ViewButton(axis, "Top", "顶视", 0);
    ui->button_forward = ViewButton(axis, "Forward", "正视", 260);
    eng::GameObject& orig = Group(*canvas, "OrigGroup");
    ui->button_ori = ViewButton(orig, "Orig", "还原", 0);
    orig.setActive(false);

    const eng::Vec2 tool = HudLayout::kToolSize;
    ui->button_reback = MakeButton(*canvas, "Reback", "重来", {0, 1}, {130, -100}, tool, kTool);
    ui->button_back = MakeButton(*canvas, "Back", "选关", {0, 1}, {350, -100}, tool, kTool);
    ui->button_ads = MakeButton(*canvas, "Hint", "提示", {1, 1}, {-130, -100}, tool, palette::kOrange, palette::kInk);
    ui->levelStr = Label(*canvas, "LevelLabel", "", 64, {0.5f, 1}, {0, -220}, {600, 110}, kLabelInk);
    // The level's own name, under its number.
    eng::Text* name =
        title.empty() ? nullptr : Label(*canvas, "LevelTitle", title, 48, {0.5f, 1}, {0, -318}, {900, 76}, kLabelInk);
    if (name) name->phraseBreaks = true;

    // Why a tap did nothing, in its own place over the view buttons; hidden until a tap is refused.
    eng::Text* refusal = Label(*canvas, "RefusalLine", "", HudLayout::kRefusalFont, {0.5f, 0}, {0, 250},
                               {1000, HudLayout::kRefusalFont * 1.2f}, kRefusalInk);
    refusal->gameObject().addComponent<RefusalLine>()->text = refusal;

    // Placed for the screen's shape by the layout, now and whenever the screen changes.
    auto* layout = canvas->addComponent<HudLayout>();
    layout->refusal = refusal;
    layout->reback = &ui->button_reback->gameObject();
    layout->back = &ui->button_back->gameObject();
    layout->hint = &ui->button_ads->gameObject();
    layout->axisGroup = &axis;
    layout->origGroup = &orig;
    layout->energy = HudEnergy(*canvas);
    layout->texts.emplace_back(ui->levelStr.get());
    if (name) layout->texts.emplace_back(name);
    ui->answerPanel = AnswerPanelObject(*canvas, *layout);
    FadePanel(world);
}

}  // namespace sanshi::screens
