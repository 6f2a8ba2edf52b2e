// The HUD's line that says why a tap did nothing: shown for a moment, one at a time (a newer one
// replaces it at once), fading out over its last part. Presentation only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace eng {
class Text;
}

namespace sanshi {

class RefusalLine : public eng::Component {
public:
    static constexpr float kSeconds = 1.8f;      // how long a line stays
    static constexpr float kFadeSeconds = 0.4f;  // the last part of that, fading out

    eng::Ref<eng::Text> text;  // content: the line, its object switched off at rest

    // Shows `line` from now on, in place of any line shown; an empty line shows nothing.
    void Say(std::string_view line);
    // The line on screen; empty when none is.
    std::string_view Shown() const;

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    void Hide();
    float left_ = 0;   // seconds the line still stays
    float alpha_ = 1;  // the text's own opacity, given back as it fades
};

}  // namespace sanshi
