// Build index 0: the game manager, the start, quit and sound buttons, the privacy-policy panel.
#include <algorithm>
#include <string>

#include "content/content_folder.h"
#include "content/screens/screens.h"
#include "content/screens/ui_parts.h"
#include "engine/ads/ads.h"
#include "engine/ui/ui.h"
#include "game/game/game_manager.h"
#include "game/ui/menu_buttons.h"
#include "game/ui/policy_panel.h"
#include "game/ui/reflow.h"
#include "game/ui/ui_manager.h"

namespace sanshi::screens {

namespace {
const eng::Color kBackground{0.86f, 0.9f, 0.95f, 1};
using palette::kInk;

constexpr const char* kPolicyText =
    "隐私政策\n\n"
    "三视是一款单机益智游戏。游戏只在本机保存你的关卡进度和体力记录，"
    "不收集、不上传任何个人信息。\n\n"
    "观看广告视频时，广告服务可能会按其自身的隐私政策处理设备信息。\n\n"
    "点击“同意”即表示你已阅读并同意本政策。";

constexpr float kNoticeBand = 60;  // the line of the refusal notice

// `given`: the start options say the consent was given, so the panel keeps it and never shows.
void BuildPolicyPanel(eng::GameObject& canvas, bool given) {
    eng::Image* back = Panel(canvas, "PolicyPanel", {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 0, 0.55f});
    back->rectTransform().setAnchors({0, 0}, {1, 1});
    eng::GameObject& window =
        Panel(back->gameObject(), "Window", {0.5f, 0.5f}, {0, 0}, {900, 1200}, {0.97f, 0.95f, 0.9f, 1})->gameObject();
    eng::Text* text = Label(window, "Policy", kPolicyText, 44, {0.5f, 0.5f}, {0, 110}, {800, 900}, kInk);
    auto* policy = back->gameObject().addComponent<PolicyPanel>();
    // Above the answers: what a refusal means, once 不同意 has been tapped.
    eng::Text* notice = Label(window, "Notice", "", 40, {0.5f, 0.5f}, {0, 0}, {800, kNoticeBand}, palette::kAlertInk);
    policy->notice = notice;
    policy->givenAtStart = given;
    static constexpr eng::Vec2 kAnswer{340, 140};
    eng::Button* agree = MakeButton(window, "Agree", "同意", {0.5f, 0.5f}, {-200, -470}, kAnswer, palette::kGreen);
    eng::Button* refuse = MakeButton(window, "DontAgree", "不同意", {0.5f, 0.5f}, {200, -470}, kAnswer, palette::kGrey);
    // Upright the window is 900 x 1200; on a screen too low for that (a phone held sideways) it
    // takes the screen's height and grows wider, the text wrapping to the wider lines, the two
    // answers always at its foot.
    auto* reflow = back->gameObject().addComponent<Reflow>();
    eng::Ref<eng::GameObject> win(&window);
    eng::Ref<eng::Text> policyText(text), noticeText(notice);
    eng::Ref<eng::GameObject> yes(&agree->gameObject()), no(&refuse->gameObject());
    reflow->layout = [win, policyText, noticeText, yes, no](eng::Vec2 c) {
        constexpr float g = 40;
        const float h = std::min(1200.0f, c.y - 2 * g);
        const float w = h < 1200 ? std::min(c.x - 2 * g, 1700.0f) : 900.0f;
        if (eng::GameObject* o = win.get()) eng::rectTransformOf(*o).setSizeDelta({w, h});
        if (eng::Text* t = policyText.get()) {
            t->rectTransform().setSizeDelta({w - 100, h - 3 * g - kAnswer.y - kNoticeBand});
            t->rectTransform().setAnchoredPosition({0, (g + kAnswer.y + kNoticeBand) / 2});
        }
        const float y = -h / 2 + g + kAnswer.y / 2;
        if (eng::Text* t = noticeText.get()) {
            t->rectTransform().setSizeDelta({w - 100, kNoticeBand});
            t->rectTransform().setAnchoredPosition({0, y + kAnswer.y / 2 + g / 2 + kNoticeBand / 2});
        }
        if (eng::GameObject* o = yes.get()) eng::rectTransformOf(*o).setAnchoredPosition({-200, y});
        if (eng::GameObject* o = no.get()) eng::rectTransformOf(*o).setAnchoredPosition({200, y});
    };
    eng::Ref<PolicyPanel> p(policy);
    agree->onClick.addListener([p] {
        if (PolicyPanel* x = p.get()) x->AgreeButton();
    });
    refuse->onClick.addListener([p] {
        if (PolicyPanel* x = p.get()) x->DontAgreeButton();
    });
}

// The advertising settings come from the game's configuration, unless the platform (or a test)
// configured the service already; every HUD reads the game identifier from them.
void ConfigureAds(eng::World& world, const std::string& contentDir) {
    eng::Ads& ads = world.system<eng::Ads>();
    if (ads.settings().gameId.empty() && !contentDir.empty())
        ads.configure(eng::loadAdsSettings(configFile(contentDir)));
}
}  // namespace

void BuildStartScreen(eng::World& world, int levelCount, const StartOptions& options) {
    ConfigureAds(world, options.contentDir);
    eng::GameObject* manager = Manager(world, /*useEnergy=*/true, /*pc=*/!options.touch);
    auto* gm = manager->getComponent<GameManager>();
    gm->endScreenLevel = levelCount + 1;
    gm->start = options;
    DelayHost(world);
    eng::GameObject* canvas = MainCanvas(world);
    Panel(*canvas, "Background", {0.5f, 0.5f}, {0, 0}, {0, 0}, kBackground)->rectTransform().setAnchors({0, 0}, {1, 1});
    Label(*canvas, "Title", "三视", 200, {0.5f, 0.7f}, {0, 0}, {900, 300}, kInk);
    eng::Button* start =
        MakeButton(*canvas, "StartButton", "开始游戏", {0.5f, 0.4f}, {0, 0}, {520, 160}, palette::kBlue);
    start->gameObject().addComponent<StartButton>();
    eng::Button* quit = MakeButton(*canvas, "QuitButton", "退出", {0.5f, 0.4f}, {0, -220}, {520, 160}, palette::kGrey);
    quit->gameObject().addComponent<QuitButton>();
    // In the top corner, as on level select: it stays on screen when the phone lies on its side.
    SoundSwitch(*canvas, {0, 1}, {190, -100}, {320, 140});
    world.createObject("UImanager", &canvas->transform())->addComponent<UImanager>();
    BuildPolicyPanel(*canvas, options.consentGiven);
    FadePanel(world);
}

}  // namespace sanshi::screens
