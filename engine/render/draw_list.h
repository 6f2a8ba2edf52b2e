// What a frame draws, as data: the 3D scene through the main camera turned into a list of draws
// in the order a drawer issues them, and the UI's draw list after it. A GPU backend only
// consumes this list (engine/platform/gl); the null renderer records it for tests.
//
// Scene order: the sky (a vertical gradient under everything), opaque batches near to far
// (renderers marked with a silhouette last), then the silhouettes of those marked renderers
// where solid pieces hide them, then the marked renderers themselves, lines and ribbons, and
// transparent pieces far to near. Draws that share a
// mesh, a submesh, a shader kind and a queue (and break up, or not) are one instanced batch. Left out: renderers the
// camera's culling mask excludes, materials of opacity 0, and meshes wholly outside the view.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/mesh.h"
#include "engine/ui/draw_list.h"

namespace eng {

class Camera;
class World;

// Which program draws a mesh: lit, unlit (no light, no outline), highlight (lit, pulsing glow).
enum class ShaderKind : std::uint8_t { Lit, Unlit, Highlight };
ShaderKind shaderKindOf(const std::string& shader);

enum class DrawPass : std::uint8_t {
    Opaque,       // depth tested and written, not blended
    Silhouette,   // flat colour only where something already drawn is nearer: depth test reversed, blended, depth kept
    Sky,          // the background gradient over the whole screen, from skyBottom to skyTop; no depth
    Lines,        // ribbons (triangles) and debug lines (segments), blended
    Transparent,  // blended, depth tested but not written
};

// The values of one drawn instance, as the scene shaders read them.
struct InstanceValues {
    float model[16];
    float color[4];   // the material's "_Color" (for a silhouette: its colour)
    float params[4];  // opacity, dissolve, flash amount, edge width (pixels)
    float flash[4];   // flash colour
};

struct LineVertex {
    Vec3 position;
    Color color;
};

// Which triangles a draw may leave out by their winding on the screen. A solid piece's faces
// that turn away from the camera lie behind its faces that turn toward it, so leaving them
// out changes no pixel and shades none of them before a nearer face covers it.
enum class FaceCull : std::uint8_t { None, Clockwise, CounterClockwise };

struct SceneDraw {
    DrawPass pass = DrawPass::Opaque;
    std::shared_ptr<const Mesh> mesh;  // none for the sky and lines
    SubMesh sub;
    ShaderKind shader = ShaderKind::Lit;
    int queue = 2000;
    bool dissolving = false;  // its instances break up ("_Dissolve" above 0); others cannot
    // Instance records in SceneDrawList::instances; for lines, vertices of `ribbons` then `lines`.
    size_t first = 0, count = 0;
    std::string name;  // the first renderer's object, for tests and debugging
    // Opaque draws of a mesh wound outward (Mesh::woundOutward), through an orthographic
    // camera, whose instances all keep or all mirror their handedness: the winding its faces
    // turned away from the camera have on the screen. Otherwise None.
    FaceCull cull = FaceCull::None;
};

struct SceneDrawList {
    Mat4 viewProjection;
    Vec3 lightDirection;  // toward the light, unit length
    float time = 0;       // seconds of game time, for pulsing glows
    Color skyTop, skyBottom;
    std::vector<InstanceValues> instances;
    std::vector<LineVertex> ribbons;  // triangles, three vertices each
    std::vector<LineVertex> lines;    // segments, two vertices each
    std::vector<SceneDraw> draws;     // in drawing order
};

// The scene as `camera` sees it.
SceneDrawList buildSceneDrawList(const World& world, const Camera& camera);

struct FrameDrawList {
    Color clearColor{0.12f, 0.13f, 0.16f, 1};
    std::optional<SceneDrawList> scene;  // none without a main camera, or when the UI covers the screen
    std::vector<UiDrawItem> ui;          // what the UI draws, in order (see planUiDraw)
    // A see-through plain colour over the whole screen, the topmost item (a fade): not one more
    // full-screen layer in `ui`, but every pixel mixed toward its colour by its alpha as it is
    // drawn. Alpha 0: none.
    Color overlay{0, 0, 0, 0};
};

// Lays the canvases out for a `screen` of that many pixels, then lists the frame.
FrameDrawList buildFrameDrawList(World& world, Vec2 screen);

}  // namespace eng
