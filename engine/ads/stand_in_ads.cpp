/*
 * Plays a pretend video: show() builds a full-screen panel and queues the start call, and a
 * component on the panel counts down until time runs out or the skip button is pressed. Either
 * ending goes through close(), which removes the panel and queues the finish call. The panel
 * points back at the service while the service holds the panel weakly, so whichever goes first
 * must cut the link. The service must not outlive its world.
 */
#include "engine/ads/stand_in_ads.h"

#include <cmath>

#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace eng {

namespace {

// Runs the countdown of the stand-in video and reports how it ended.
class StandInVideo : public Component {
public:
    StandInAds* owner = nullptr;  // cleared when the service goes first
    Text* countdown = nullptr;
    float remaining = 5;

    void skip() { end(ShowResult::Skipped); }
    // Rounds up, so that a started second still shows: 4.2 left reads "5", and 0.3 left reads "1".
    void showRemaining() {
        if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(std::max(remaining, 0.0f))));
    }

protected:
    void onUpdate() override {
        remaining -= world().time().deltaTime;
        // Ends before the text is refreshed, so a countdown that runs out goes away without
        // showing "0".
        if (remaining <= 0) return end(ShowResult::Finished);
        showRemaining();
    }

private:
    // Takes the owner out before calling it. If a tap on skip and the end of the countdown fall
    // together, the second call finds no owner and does nothing, so one show cannot finish twice.
    void end(ShowResult r) {
        StandInAds* o = owner;
        owner = nullptr;  // one ending only, whichever comes first
        setEnabled(false);
        if (o) o->close(r);
    }
};

// With the anchors on opposite corners of the parent, a zero size difference makes the rectangle
// exactly as large as the parent at any screen size.
RectTransform& stretchFull(GameObject& obj) {
    RectTransform& rt = rectTransformOf(obj);
    rt.setAnchors({0, 0}, {1, 1});
    rt.setSizeDelta({0, 0});
    rt.setAnchoredPosition({0, 0});
    return rt;
}

Text* label(World& world, GameObject& parent, const char* name, const std::string& text, float size, Vec2 pos) {
    GameObject* o = world.createObject(name, &parent.transform());
    RectTransform& rt = rectTransformOf(*o);
    // The box is half as tall again as the letters: size 96 gets 144 units of height.
    rt.setSizeDelta({800, size * 1.5f});
    rt.setAnchoredPosition(pos);
    Text* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = Color::white();
    return t;
}

// Full screen over every canvas: a dark backdrop that swallows taps, the title, the seconds
// left and a skip button in the upper-right corner.
GameObject* buildPanelObjects(World& world, StandInAds& owner, float seconds) {
    GameObject* root = world.createObject("AdsVideo");
    Canvas* canvas = root->addComponent<Canvas>();
    canvas->sortingOrder = StandInAds::kSortingOrder;

    GameObject* backdrop = world.createObject("Backdrop", &root->transform());
    stretchFull(*backdrop);
    backdrop->addComponent<Image>()->color = Color{0.05f, 0.05f, 0.07f, 0.96f};

    label(world, *backdrop, "Title", "广告", 96, {0, 120});
    Text* countdown = label(world, *backdrop, "Countdown", "", 72, {0, -40});

    GameObject* skip = world.createObject("Skip", &backdrop->transform());
    RectTransform& srt = rectTransformOf(*skip);
    srt.setAnchors({1, 1}, {1, 1});
    // Anchor and pivot share the upper-right corner, so the position below is the inset of the
    // button's own corner: 40 units from the right edge and 60 from the top.
    srt.setPivot({1, 1});
    srt.setSizeDelta({240, 150});  // a thumb's size on the smallest phone
    srt.setAnchoredPosition({-40, -60});
    skip->addComponent<Image>()->color = Color{1, 1, 1, 0.25f};
    Button* button = skip->addComponent<Button>();
    label(world, *skip, "Label", "跳过", 48, {0, 0});

    auto* video = root->addComponent<StandInVideo>();
    video->owner = &owner;
    video->countdown = countdown;
    video->remaining = seconds;
    // The label was created empty; this fills in the first number before any update has run.
    video->showRemaining();
    button->onClick.addListener(Action<>(video, &StandInVideo::skip));
    return root;
}

GameObject* buildPanel(World& world, StandInAds& owner, float seconds) {
    GameObject* root = nullptr;
    world.batch([&] { root = buildPanelObjects(world, owner, seconds); });
    // The video outlives a scene load that happens behind it.
    world.dontDestroyOnLoad(root);
    return root;
}

}  // namespace

StandInAds::StandInAds(World& world, AdsSettings settings) : world_(world), settings_(std::move(settings)) {}

StandInAds::~StandInAds() {
    if (GameObject* p = panel_.get()) {
        // Cleared before the destroy call, so that anything the video still runs finds no owner
        // instead of a service that is gone. No finish call is queued in this case.
        if (auto* v = p->getComponent<StandInVideo>()) v->owner = nullptr;
        world_.destroy(p);
    }
}

void StandInAds::onInitialize() {
    if (!settings_.videoReady) return;
    for (const std::string& p : settings_.placements) postReady(p);
}

bool StandInAds::isReady(const std::string&) const { return initialized() && settings_.videoReady && !showing(); }

// Refusals return before placement_ is touched. With "a" running, show("b") queues an error and a
// failed finish for "b", while "a" plays on and later finishes under its own name.
void StandInAds::show(const std::string& placement) {
    if (!initialized()) return refuseShow(placement, "advertising is not initialised");
    if (showing()) return refuseShow(placement, "a video is already showing");
    if (!settings_.videoReady) return refuseShow(placement, "no video ready for " + placement);
    placement_ = placement;
    panel_ = buildPanel(world_, *this, settings_.videoSeconds);
    postStart(placement);
}

void StandInAds::close(ShowResult result) {
    if (GameObject* p = panel_.get()) world_.destroy(p);
    // Dropped at once, so that showing() is already false when listeners hear the finish and one
    // of them may start the next video from that call.
    panel_.reset();
    postFinish(placement_, result);
}

}  // namespace eng
