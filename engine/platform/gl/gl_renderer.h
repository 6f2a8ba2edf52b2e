// Draws a world with OpenGL ES 3: it turns the world into a frame's draw list
// (engine/render/draw_list.h decides what is drawn, in which order and in which batches) and
// consumes it: the scene's draws in order, then every UI item. Material values travel per
// instance (see material.h for the names read).
#pragma once

#include <GLES3/gl3.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/gl/gl_util.h"
#include "engine/render/draw_list.h"
#include "engine/scene/world.h"

namespace eng {

class Camera;
class FontAtlas;
struct UiDrawItem;

class GlRenderer {
public:
    // `programFolder`: where the linked shader programs are kept between runs (see
    // gl::ProgramCache); empty to build them from source every time.
    explicit GlRenderer(const std::string& programFolder = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False when a shader failed to build (the log says why).
    bool ready() const {
        return sceneProgram_ && dissolveProgram_ && (lineProgram_ || lineDeferred_) && uiProgram_ && uiColorProgram_ &&
               silhouetteProgram_ && skyProgram_;
    }
    void render(World& world, int pixelWidth, int pixelHeight);
    // Draws the world into an offscreen picture of the given size (the camera and the UI see
    // that size as the screen while it draws) and reads it back, top row first. For
    // screenshots and pictures made from the game itself (solution pictures).
    Texture renderToTexture(World& world, int width, int height);
    // What the bound framebuffer holds, top row first, opaque (a screenshot of the frame just drawn).
    static Texture readPixels(int width, int height);
    // Rows [top, top + rows) of the bound framebuffer of that size, counted from the top, into
    // `rgba` top row first.
    static void readRows(int width, int height, int top, int rows, std::vector<unsigned char>& rgba);
    void setFont(std::shared_ptr<FontAtlas> font) { font_ = std::move(font); }

    // Waits until everything drawn so far has reached its pixels.
    void finish() { glFinish(); }
    // Bytes of GPU memory this renderer made: meshes, pictures, the sky's bands and the instance
    // buffer at its largest (the UI and line buffers hold a few kilobytes).
    size_t gpuBytes() const;
    // The GL driver in one phrase: renderer and version, as the driver names them.
    std::string describe() const;
    // Where the shader programs came from, in one phrase: kept from an earlier run, or built.
    const std::string& programsOrigin() const { return programsOrigin_; }

    // Draw calls issued by the last render(), for checks and the frame budget.
    int drawCalls() const { return drawCalls_; }
    // Steps of the warm-up still to run (see gl_warm.cpp): one runs in each frame after the first.
    int warmStepsLeft() const { return kWarmSteps - warmed_; }
    // Runs the next warm-up step now, drawing into the bound framebuffer at the last frame's
    // size (render() calls it before its clear).
    void warmStep();

private:
    struct UiVertex {
        float x, y, r, g, b, a, u, v;
    };
    void drawScene(const SceneDrawList& scene);
    // Uploads the meshes of a scene the UI hides (a level behind its opening cover), so that its
    // first drawn frame uploads nothing.
    void prepare(const SceneDrawList& scene);
    static constexpr int kWarmSteps = 6;
    void warmScene(DrawPass pass);
    void warmDraws(DrawPass pass, std::span<const GLuint> programs);
    void warmLines();
    void warmSky();
    void warmUi();
    std::shared_ptr<Texture> warmPicture_;
    int warmed_ = 0;
    std::shared_ptr<Mesh> warmMesh_;
    void beginPass(DrawPass pass, const SceneDrawList& scene);
    void drawMeshes(const SceneDraw& draw);
    void drawSky(const SceneDrawList& scene);
    struct SkyKey {
        Color bottom, top, overlay;
        int height = 0;
        bool operator==(const SkyKey&) const = default;
    };
    struct SkyBand {
        int first = 0, rows = 0;    // screen rows, from the bottom
        std::array<int, 3> rgb{};  // bytes
    };
    static std::vector<SkyBand> skyBands(const SkyKey& key);
    bool updateSky(const SceneDrawList& scene);  // true when its colours or height changed
    void drawSkyBehind(const SceneDrawList& scene);
    void drawLines(const SceneDrawList& scene);
    void drawUi(const std::vector<UiDrawItem>& items, int w, int h);
    void uiImage(const UiDrawItem& item, std::vector<UiVertex>& out);
    void uiText(const UiDrawItem& item, std::vector<UiVertex>& out);

    GLuint sceneProgram_ = 0, dissolveProgram_ = 0, lineProgram_ = 0, uiProgram_ = 0, uiColorProgram_ = 0, silhouetteProgram_ = 0;
    std::unique_ptr<gl::ProgramCache> programs_;
    std::string programsOrigin_;
    // The line program waits for the first line drawn when the folder holds it (most frames
    // draw none, and a program the driver holds costs about a megabyte); built at once when it
    // must come from source, so that a shader that does not build is known at start.
    bool lineDeferred_ = false;
    GLuint instanceBuffer_ = 0, lineVao_ = 0, lineVbo_ = 0, uiVao_ = 0, uiVbo_ = 0;
    std::unique_ptr<gl::MeshCache> meshes_;
    gl::TextureCache textures_;
    std::shared_ptr<FontAtlas> font_;
    int drawCalls_ = 0;
    size_t streamBytes_ = 0;  // the instance buffer at its largest
    int screenW_ = 1, screenH_ = 1;
    SkyKey skyKey_;
    struct SkyVertex {
        float x, y;                 // clip space
        std::uint8_t rgba[4];
    };
    GLuint skyVbo_ = 0, skyVao_ = 0, skyProgram_ = 0;  // the sky's bands, and what draws them
    GLsizei skyVertexCount_ = 0;
    std::vector<SkyBand> skyBands_;
    Color overlay_{0, 0, 0, 0};  // the frame's overlay (see FrameDrawList), set on every program used
    void setOverlay(GLuint program) const;
    static void setCull(FaceCull cull);
    std::uint64_t frames_ = 0;
};

}  // namespace eng
