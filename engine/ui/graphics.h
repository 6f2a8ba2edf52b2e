// Drawn UI elements: images and text labels. They hold data only; a draw backend reads them
// (see draw_list.h) and the event system hit-tests them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"

namespace eng {

// A value whose every change counts as a UI change (uiChangeCount): answers the UI keeps while
// nothing in it changes (the pointer's hit test) stay right.
template <class T>
class UiValue {
public:
    UiValue(T value) : value_(value) {}  // NOLINT: reads and assigns like the plain value
    UiValue& operator=(const T& value) {
        if (!(value_ == value)) {
            value_ = value;
            noteUiChange();
        }
        return *this;
    }
    operator const T&() const { return value_; }

private:
    T value_;
};

// Base of everything the canvas draws. `color` is the element's own colour (what tweens and game
// code set); `tint` is a multiplier a button puts on its target for its pressed and disabled
// states, so that the game's colour survives them.
class Graphic : public Component {
public:
    Color color = Color::white();
    UiValue<bool> raycastTarget = true;  // false: clicks pass through to what lies below
    Color tint = Color::white();

    Color drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
    RectTransform& rectTransform();

protected:
    void onCreate() override;

private:
    Ref<RectTransform> rect_;  // its object's rectangle, looked up once
};

class Image : public Graphic {
public:
    std::shared_ptr<const Texture> sprite;  // empty: a plain rectangle of `color`
    bool preserveAspect = false;            // fit the sprite inside the rectangle keeping its shape
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// How wide a glyph is and how tall a line is, for a font size in pixels. The font backend
// installs one that reads its glyph metrics; until then a fixed advance keeps layout testable
// headless: half the font size for ASCII, the full font size for every other character (CJK
// glyphs are square), line height 1.2 x the font size.
class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual float advance(char32_t codePoint, float fontSize) const;
    virtual float lineHeight(float fontSize) const { return fontSize * 1.2f; }
};
void setFontMetrics(std::shared_ptr<const FontMetrics> metrics);  // nullptr: the fixed default
const FontMetrics& fontMetrics();

// UTF-8 to code points; a malformed byte becomes U+FFFD and decoding goes on.
std::u32string decodeUtf8(std::string_view utf8);

// One laid-out line of a text label, in the label's local space.
struct TextLine {
    std::u32string codePoints;
    Vec2 origin;  // left end of the line's baseline box, lower-left corner
    float width = 0;
};

class Text : public Graphic {
public:
    std::string text;  // UTF-8
    float fontSize = 32;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;  // break lines at the rectangle's width (explicit "\n" always breaks)
    // A wrapped line ends after its last pause mark (，；：。、！？) when that keeps about half
    // of it, so a short centred instruction breaks between its phrases, not inside a word.
    bool phraseBreaks = false;

    Text() { raycastTarget = false; }
    // Size of the text unwrapped (widest line, all lines' height).
    Vec2 preferredSize() const;
    // Lines placed inside the rectangle by alignment and wrapping.
    std::vector<TextLine> layoutLines();
};

}  // namespace eng
