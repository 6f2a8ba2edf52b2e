// The one short line that tells the player their progress could not be saved, and once more
// when it can again: a small plate on a canvas of its own that fades after a few seconds and
// never takes a tap, so play goes on under it.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace sanshi {

class SaveNotice : public eng::Component {
public:
    static constexpr const char* kNotSaved = "进度未能保存";
    static constexpr const char* kSavedAgain = "进度已保存";
    static constexpr const char* kEndsWithWindow = "关闭窗口后进度不会保留";
    static constexpr float kHoldSeconds = 2.5f;  // fully shown
    static constexpr float kFadeSeconds = 0.8f;  // then fading out

    eng::Ref<eng::Image> plate;  // content: the plate, switched off at rest; the line is inside it
    eng::Ref<eng::Text> line;

    void Show(const std::string& text);
    // The line on screen; empty when none is.
    std::string Showing() const;

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    void SetAlpha(float alpha);

    float shownSeconds = -1;  // since Show; negative when nothing is shown
    float plateAlpha = 1;     // the plate's own alpha, as content set it
};

}  // namespace sanshi
