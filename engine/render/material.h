// Materials and renderers, the data side: what a frame draws and what tweens animate.
// Drawing reads these; game code only sets values.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/scene.h"

namespace eng {

class Mesh;
class Texture;

// The named values the renderer reads (any other name is kept and ignored when drawing):
namespace material {
inline constexpr const char* kColor = "_Color";            // colour: tint times the mesh's vertex colours; alpha < 1 draws it see-through
inline constexpr const char* kAlpha = "_Alpha";            // float 0..1, default 1: opacity, for fades in and out
inline constexpr const char* kDissolve = "_Dissolve";      // float 0..1, default 0: the surface breaks up in small cells (crumbling sand, vanishing)
inline constexpr const char* kFlash = "_Flash";            // float 0..1, default 0: mix toward "_FlashColor" (the character's flash, glows)
inline constexpr const char* kFlashColor = "_FlashColor";  // colour, default white
inline constexpr const char* kEdgeWidth = "_EdgeWidth";    // float, pixels, default 1.3 (0 for "Unlit"): outline of block faces
}  // namespace material

// A shader kind plus named float and colour values (see eng::material for the names drawn).
// Shader kinds: "Lit" (default), "Unlit" (no light, no outline; also "Portal"), "Highlight"
// (lit with a soft pulsing glow: the chosen block). renderQueue >= 3000 or an opacity below 1
// draws after every opaque piece, far to near.
class Material {
public:
    Material() = default;
    explicit Material(std::string name, std::string shader = "Lit") : name(std::move(name)), shader(std::move(shader)) {}

    std::string name;
    std::string shader = "Lit";  // which program draws it: "Lit", "Unlit", "Highlight", "Portal", ...
    std::shared_ptr<const Texture> texture;
    int renderQueue = 2000;  // draw order; transparent queues (>= 3000) draw after opaque ones

    void setFloat(const std::string& property, float v) { floats_[property] = v; }
    float getFloat(const std::string& property, float fallback = 0.0f) const;
    bool hasFloat(const std::string& property) const { return floats_.count(property) > 0; }
    void setColor(const std::string& property, Color c) { colors_[property] = c; }
    Color getColor(const std::string& property, Color fallback = Color::white()) const;
    bool hasColor(const std::string& property) const { return colors_.count(property) > 0; }
    // The main colour, "_Color".
    Color color() const { return getColor("_Color"); }
    void setColor(Color c) { setColor("_Color", c); }

    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Color>& colors() const { return colors_; }

private:
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
};

using MaterialPtr = std::shared_ptr<Material>;

// Base of everything drawn in the 3D scene. Holds shared materials; the first call to
// material()/materials() gives this renderer its own copies (instances), so a change there never
// reaches other renderers that share the asset. sharedMaterial() edits the asset itself.
class Renderer : public Component {
public:
    const MaterialPtr& sharedMaterial() const;
    void setSharedMaterial(MaterialPtr m);
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<MaterialPtr> m);

    // Hands back a material this renderer had as its own (an instance it made earlier): it is
    // used as the renderer's own again, so later edits reach it without making another copy.
    void setOwnMaterial(MaterialPtr m);

    // This renderer's own material (made from the shared one on first use).
    Material& material();
    std::vector<MaterialPtr>& materials();
    bool hasOwnMaterials() const { return ownMaterials_; }

    bool visible() const { return isActiveAndEnabled(); }

    // Where solid pieces hide this renderer, its hidden part is drawn as a flat shape of this
    // colour (alpha times the material's opacity), so that what it shows is never lost from
    // sight; none: a hidden part is simply hidden.
    std::optional<Color> silhouette;

private:
    std::vector<MaterialPtr> materials_;
    bool ownMaterials_ = false;
};

// A mesh drawn with its materials (one per submesh).
class MeshRenderer : public Renderer {
public:
    std::shared_ptr<const Mesh> mesh;
};

}  // namespace eng
