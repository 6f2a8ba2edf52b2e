#include "engine/platform/gl/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "engine/platform/gl/gl_shaders.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"

namespace eng {

static_assert(sizeof(LineVertex) == 7 * sizeof(float), "line vertices are read as 3 + 4 floats");

GlRenderer::GlRenderer(const std::string& programFolder) {
    programs_ = std::make_unique<gl::ProgramCache>(programFolder);
    gl::ProgramCache& programs = *programs_;
    sceneProgram_ = programs.build("scene", gl::shaders::kSceneVertex, gl::shaders::kSceneFragment);
    // The same with the dissolve: "#define DISSOLVE" after the version line.
    std::string dissolving = gl::shaders::kSceneFragment;
    dissolving.insert(dissolving.find('\n') + 1, "#define DISSOLVE\n");
    dissolveProgram_ = programs.build("scene (dissolving)", gl::shaders::kSceneVertex, dissolving.c_str());
    lineDeferred_ = programs.has(gl::shaders::kLineVertex, gl::shaders::kLineFragment);
    if (!lineDeferred_) lineProgram_ = programs.build("line", gl::shaders::kLineVertex, gl::shaders::kLineFragment);
    uiProgram_ = programs.build("ui", gl::shaders::kUiVertex, gl::shaders::kUiFragment);
    uiColorProgram_ = programs.build("ui colour", gl::shaders::kUiVertex, gl::shaders::kUiColorFragment);
    silhouetteProgram_ =
        programs.build("silhouette", gl::shaders::kSilhouetteVertex, gl::shaders::kSilhouetteFragment);
    skyProgram_ = programs.build("sky", gl::shaders::kSkyVertex, gl::shaders::kSkyFragment);
    programsOrigin_ = std::to_string(programs.loaded()) + " kept in " +
                      (programs.folder().empty() ? "no folder" : programs.folder()) + ", " +
                      std::to_string(programs.compiled()) + " built from source, " +
                      std::to_string(lineDeferred_ ? 1 : 0) + " left for its first use";
    glGenBuffers(1, &instanceBuffer_);
    meshes_ = std::make_unique<gl::MeshCache>(instanceBuffer_);

    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, 7 * 4, nullptr);
    glEnableVertexAttribArray(gl::kColor);
    glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, 7 * 4, reinterpret_cast<const void*>(12));

    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    const auto sky = static_cast<GLsizei>(sizeof(SkyVertex));
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 2, GL_FLOAT, GL_FALSE, sky, nullptr);
    glEnableVertexAttribArray(gl::kColor);
    glVertexAttribPointer(gl::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sky, reinterpret_cast<const void*>(8));
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const auto s = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 2, GL_FLOAT, GL_FALSE, s, nullptr);
    glEnableVertexAttribArray(gl::kColor);
    glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<const void*>(8));
    glEnableVertexAttribArray(gl::kUv);
    glVertexAttribPointer(gl::kUv, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<const void*>(24));
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    meshes_.reset();
    for (GLuint p :
         {sceneProgram_, dissolveProgram_, lineProgram_, uiProgram_, uiColorProgram_, silhouetteProgram_, skyProgram_})
        if (p) glDeleteProgram(p);
    for (GLuint b : {instanceBuffer_, lineVbo_, uiVbo_, skyVbo_}) glDeleteBuffers(1, &b);
    for (GLuint v : {lineVao_, uiVao_, skyVao_}) glDeleteVertexArrays(1, &v);
}

size_t GlRenderer::gpuBytes() const {
    const size_t sky = static_cast<size_t>(skyVertexCount_) * sizeof(SkyVertex);  // its bands
    return meshes_->bytes() + textures_.bytes() + streamBytes_ + sky;
}

std::string GlRenderer::describe() const {
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        // glGetString gives null on failure, which a std::string must not be built from.
        return std::string(s ? s : "?");
    };
    return "GL: " + text(GL_RENDERER) + " (" + text(GL_VERSION) + ")";
}

void GlRenderer::render(World& world, int w, int h) {
    drawCalls_ = 0;
    screenW_ = std::max(w, 1);
    screenH_ = std::max(h, 1);
    const FrameDrawList frame =
        buildFrameDrawList(world, {static_cast<float>(screenW_), static_cast<float>(screenH_)});
    overlay_ = frame.overlay;
    // Before the clear: whatever the warm-up draws is cleared away unseen.
    if (frames_ > 0) warmStep();
    glViewport(0, 0, screenW_, screenH_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Color c = lerp(frame.clearColor, Color{overlay_.r, overlay_.g, overlay_.b, 1}, overlay_.a);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (frame.scene)
        drawScene(*frame.scene);
    else if (Camera* cam = Camera::main(world))
        prepare(buildSceneDrawList(world, *cam));
    drawUi(frame.ui, screenW_, screenH_);
    // Freed meshes and pictures give their GPU copies back now and then, not every frame.
    if (++frames_ % 120 == 0) {
        meshes_->collect();
        textures_.collect();
    }
}

void GlRenderer::drawScene(const SceneDrawList& s) {
    // Every instance record of the frame in one upload (see drawUi on why one).
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.instances.size() * sizeof(gl::InstanceData)),
                 s.instances.data(), GL_STREAM_DRAW);
    streamBytes_ = std::max(streamBytes_, s.instances.size() * sizeof(gl::InstanceData));
    std::optional<DrawPass> current;
    // The sky waits for the solid pieces and their silhouettes (see drawSkyBehind), and comes
    // before anything blended over it.
    bool skyLeft = false;
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    for (const SceneDraw& d : s.draws) {
        if (d.pass == DrawPass::Sky && samples == 0) {
            skyLeft = true;
            continue;
        }
        if (skyLeft && d.pass != DrawPass::Opaque && d.pass != DrawPass::Silhouette) {
            drawSkyBehind(s);
            skyLeft = false;
            current.reset();
        }
        if (d.pass != current) beginPass(d.pass, s);
        current = d.pass;
        switch (d.pass) {
            case DrawPass::Sky: drawSky(s); break;
            case DrawPass::Lines: drawLines(s); break;
            default: drawMeshes(d); break;
        }
    }
    if (skyLeft) drawSkyBehind(s);
    glBindVertexArray(0);
    setCull(FaceCull::None);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
}

void GlRenderer::prepare(const SceneDrawList& s) {
    for (const SceneDraw& d : s.draws)
        if (d.mesh) meshes_->get(d.mesh);
}

// The state each pass draws with (see DrawPass).
void GlRenderer::beginPass(DrawPass pass, const SceneDrawList& s) {
    glEnable(GL_DEPTH_TEST);
    setCull(FaceCull::None);
    const bool blended = pass != DrawPass::Opaque && pass != DrawPass::Sky;
    if (blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    // Lines write depth, so that glass behind a ribbon does not cover it.
    glDepthMask(pass == DrawPass::Opaque || pass == DrawPass::Lines ? GL_TRUE : GL_FALSE);
    glDepthFunc(pass == DrawPass::Silhouette ? GL_GREATER : GL_LEQUAL);
    if (pass == DrawPass::Opaque || pass == DrawPass::Transparent) {
        for (GLuint program : {dissolveProgram_, sceneProgram_}) {
            glUseProgram(program);
            glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, s.viewProjection.data());
            const Vec3 light = s.lightDirection;
            glUniform3f(glGetUniformLocation(program, "uLightDir"), light.x, light.y, light.z);
            glUniform1f(glGetUniformLocation(program, "uTime"), s.time);
            setOverlay(program);
        }
    } else if (pass == DrawPass::Silhouette) {
        glUseProgram(silhouetteProgram_);
        glUniformMatrix4fv(glGetUniformLocation(silhouetteProgram_, "uViewProj"), 1, GL_FALSE,
                           s.viewProjection.data());
        setOverlay(silhouetteProgram_);
    }
}

namespace {

// `x` rounded to the nearest half-precision float (11 significant bits, subnormals below 2^-14).
float half(float x) {
    if (x == 0) return 0;
    int e = 0;
    std::frexp(x, &e);
    // frexp gives x = m * 2^e with m from 0.5 up to 1, so 11 bits reach down to 2^(e-11), but no
    // finer than 2^-24. For 0.3, e is -1 and the step 2^-12: 1228.8 steps round to 1229, giving
    // about 0.30005.
    const int quantum = std::max(e - 11, -24);
    return std::ldexp(std::nearbyint(std::ldexp(x, -quantum)), quantum);
}

}  // namespace

// The gradient changes colour only every few rows at 8 bits a channel, so each run of rows of
// one colour is one scissored clear: a software driver fills those far faster than it shades a
// full-screen triangle. Each row gets the bytes a medium-precision gradient shader gives its
// pixel centres (half floats, as GL ES drivers run mediump), so the picture is the same.
// The same runs of rows drawn as flat bands after the solid pieces (drawSkyBehind): a software
// driver shades none of the pixels the pieces cover, and reads no texture for those it fills.
// On a multisampled screen each run of rows is a scissored clear instead, before the pieces.
bool GlRenderer::updateSky(const SceneDrawList& s) {
    const SkyKey key{s.skyBottom, s.skyTop, overlay_, screenH_};
    const bool changed = !(key == skyKey_);
    if (changed) {
        skyKey_ = key;
        skyBands_ = skyBands(key);
    }
    return changed;
}

void GlRenderer::drawSky(const SceneDrawList& s) {
    updateSky(s);
    glEnable(GL_SCISSOR_TEST);
    for (const SkyBand& b : skyBands_) {
        glScissor(0, b.first, screenW_, b.rows);
        glClearColor(static_cast<float>(b.rgb[0]) / 255.0f, static_cast<float>(b.rgb[1]) / 255.0f,
                     static_cast<float>(b.rgb[2]) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    ++drawCalls_;
}

void GlRenderer::drawSkyBehind(const SceneDrawList& s) {
    const bool changed = updateSky(s) || skyVertexCount_ == 0;
    glBindVertexArray(skyVao_);
    if (changed) {
        // Two triangles a band, the rows' edges exactly on pixel borders (pixel centres lie
        // half a row inside), so every row is filled by its own band only.
        std::vector<SkyVertex> v;
        v.reserve(skyBands_.size() * 6);
        const float h = static_cast<float>(screenH_);
        for (const SkyBand& b : skyBands_) {
            const float y0 = 2.0f * static_cast<float>(b.first) / h - 1.0f;
            const float y1 = 2.0f * static_cast<float>(b.first + b.rows) / h - 1.0f;
            SkyVertex c{0,
                        0,
                        {static_cast<std::uint8_t>(b.rgb[0]), static_cast<std::uint8_t>(b.rgb[1]),
                         static_cast<std::uint8_t>(b.rgb[2]), 255}};
            for (auto [x, y] : {std::pair{-1.0f, y0}, {1.0f, y0}, {1.0f, y1}, {-1.0f, y0}, {1.0f, y1}, {-1.0f, y1}}) {
                c.x = x;
                c.y = y;
                v.push_back(c);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(SkyVertex)), v.data(), GL_STATIC_DRAW);
        skyVertexCount_ = static_cast<GLsizei>(v.size());
    }
    setCull(FaceCull::None);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);  // the far plane: only where nothing was drawn
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram_);
    glDrawArrays(GL_TRIANGLES, 0, skyVertexCount_);
    ++drawCalls_;
}

// Runs of rows of one colour, bottom first, kept until the colours or the height change.
std::vector<GlRenderer::SkyBand> GlRenderer::skyBands(const SkyKey& k) {
    using Rgb = std::array<int, 3>;
    const Color lo = k.bottom, hi = k.top, o = k.overlay;
    auto rowColor = [&](int y) {
        // Taken at the pixel's centre: with 4 rows, t is 0.125, 0.375, 0.625 and 0.875 from the
        // bottom up.
        const float t = half((static_cast<float>(y) + 0.5f) / static_cast<float>(k.height));
        auto byte = [t](float a, float b) {
            // Rounded after each operation, not just at the end, because half-precision arithmetic
            // loses bits at each step and the final byte can depend on it.
            const float v = half(half(a) + half(half(half(b) - half(a)) * t));
            return static_cast<int>(std::floor(v * 255.0f + 0.5f));
        };
        auto over = [&o](int byte, float toward) {
            if (o.a <= 0) return byte;
            const float v = static_cast<float>(byte) / 255.0f;
            // Works on the already rounded byte: 100 under a black overlay of alpha 0.25 becomes
            // 75.
            return static_cast<int>(std::floor((v + (toward - v) * o.a) * 255.0f + 0.5f));
        };
        return Rgb{over(byte(lo.r, hi.r), o.r), over(byte(lo.g, hi.g), o.g), over(byte(lo.b, hi.b), o.b)};
    };
    std::vector<SkyBand> bands;
    int start = 0;
    // Relies on a height of at least 1, which render ensures.
    Rgb run = rowColor(0);
    for (int y = 1; y <= k.height; ++y) {
        // One step past the top, a colour no byte triple can equal closes the last run. Rows A A B
        // B give a band of 2 rows from 0 and one of 2 rows from 2.
        const Rgb c = y < k.height ? rowColor(y) : Rgb{-1, -1, -1};
        if (c == run) continue;
        bands.push_back({start, y - start, run});
        start = y;
        run = c;
    }
    return bands;
}

void GlRenderer::setCull(FaceCull cull) {
    if (cull == FaceCull::None) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glCullFace(cull == FaceCull::CounterClockwise ? GL_FRONT : GL_BACK);
}

// glUniform writes to the program in use, so the caller must have bound this same program first.
void GlRenderer::setOverlay(GLuint program) const {
    glUniform4f(glGetUniformLocation(program, "uOverlay"), overlay_.r, overlay_.g, overlay_.b, overlay_.a);
}

void GlRenderer::drawMeshes(const SceneDraw& d) {
    if (!d.mesh || d.count == 0) return;
    const gl::GpuMesh& g = meshes_->get(d.mesh);
    if (d.pass != DrawPass::Silhouette) {
        const GLuint program = d.dissolving ? dissolveProgram_ : sceneProgram_;
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uMode"), static_cast<GLint>(d.shader));
    }
    setCull(d.cull);
    glBindVertexArray(g.vao);
    gl::pointInstances(instanceBuffer_, d.first * sizeof(gl::InstanceData));
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(d.sub.count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<size_t>(d.sub.start) * 4),
                            static_cast<GLsizei>(d.count));
    ++drawCalls_;
}

}  // namespace eng
