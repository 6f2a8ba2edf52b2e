// Draws a world with OpenGL ES 3: the 3D scene through the main camera (opaque batches, then
// transparent pieces back to front), line renderers and debug lines, then every UI canvas.
//
// Batching: renderers that share a mesh, a submesh and a shader kind are drawn with one
// instanced call; material values travel per instance (see material.h for the names read).
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/gl/gl_util.h"
#include "engine/scene/world.h"

namespace eng {

class Camera;
class FontAtlas;
struct UiDrawItem;

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when a shader failed to build (the log says why).
    bool ready() const { return sceneProgram_ && lineProgram_ && uiProgram_ && skyProgram_; }
    void render(World& world, int pixelWidth, int pixelHeight);
    // Draws the world into an offscreen picture of the given size (the camera and the UI see
    // that size as the screen while it draws) and reads it back, top row first. For
    // screenshots and pictures made from the game itself (solution pictures).
    Texture renderToTexture(World& world, int width, int height);
    // What the bound framebuffer holds, top row first, opaque (a screenshot of the frame just drawn).
    static Texture readPixels(int width, int height);
    void setFont(std::shared_ptr<FontAtlas> font) { font_ = std::move(font); }

    // Waits until everything drawn so far has reached its pixels.
    void finish() { glFinish(); }
    // Bytes of GPU memory this renderer made: meshes, pictures, and the instance buffer at its
    // largest (the UI and line buffers hold a few kilobytes).
    size_t gpuBytes() const;
    // The GL driver in one phrase: renderer and version, as the driver names them.
    std::string describe() const;

    // Draw calls issued by the last render(), for checks and the frame budget.
    int drawCalls() const { return drawCalls_; }

private:
    struct Item;
    struct UiVertex {
        float x, y, r, g, b, a, u, v;
    };
    void drawSky(const Camera& cam);
    void collect(World& world, const Camera& cam, std::vector<Item>& opaque, std::vector<Item>& transparent);
    struct Batch {
        const Item* item;             // the first; the batch shares its mesh, submesh and shader kind
        size_t first = 0, count = 0;  // its instance records in the frame's instance buffer
    };
    static void sortItems(std::vector<Item>& items, bool transparent);
    static std::vector<Batch> batch(const std::vector<Item>& items, std::vector<gl::InstanceData>& instances);
    void drawBatches(const std::vector<Batch>& batches, const Camera& cam, bool transparent);
    void drawLines(World& world, const Camera& cam);
    void drawUi(const std::vector<UiDrawItem>& items, int w, int h);
    void uiImage(const UiDrawItem& item, std::vector<UiVertex>& out);
    void uiText(const UiDrawItem& item, std::vector<UiVertex>& out);

    GLuint sceneProgram_ = 0, lineProgram_ = 0, uiProgram_ = 0, skyProgram_ = 0;
    GLuint instanceBuffer_ = 0, lineVao_ = 0, lineVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, skyVao_ = 0;
    std::unique_ptr<gl::MeshCache> meshes_;
    gl::TextureCache textures_;
    std::shared_ptr<FontAtlas> font_;
    int drawCalls_ = 0;
    size_t streamBytes_ = 0;  // the instance buffer at its largest
    int screenW_ = 1, screenH_ = 1;
    float time_ = 0;
    std::uint64_t frames_ = 0;
};

}  // namespace eng
