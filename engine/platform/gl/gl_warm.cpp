// Every program drawn once in every state a frame can use, before any level needs it. A
// software driver (Mesa's llvmpipe) turns a program into machine code on the first draw of
// each pipeline state (blending, depth test and writes) and of each vertex
// fetch it meets (the instance records' offset into their buffer, by its alignment): tens of
// milliseconds a time, a hundred and more where no shader cache is kept. Left to a level's
// first frames, that is a stall the player sees; done here it lands in the start screen's
// frames, one step a frame, each drawn into one pixel before the frame's clear so that nothing
// of it is ever shown. The UI's programs are drawn by the very first frame, but each only in
// the states the start screen uses: a level's first see-through plain colour (a dimmed panel)
// would build its own code there, so both UI programs are drawn here blended and not.
#include <array>
#include <numeric>
#include <span>
#include <vector>

#include "engine/platform/gl/gl_renderer.h"
#include "engine/platform/gl/gl_shaders.h"

namespace eng {

namespace {

// One triangle over all of any viewport, in the vertex layout of every mesh.
std::shared_ptr<Mesh> warmTriangle() {
    auto m = std::make_shared<Mesh>();
    m->name = "warm-up triangle";
    const Vec3 n = Vec3::up();
    const Color c = Color::white();
    m->addTriangle(m->addVertex({-1, -1, 0.5f}, n, c, {0, 0}), m->addVertex({3, -1, 0.5f}, n, c, {1, 0}),
                   m->addVertex({-1, 3, 0.5f}, n, c, {0, 1}));
    return m;
}

// The driver's vertex fetch code differs with the instance records' offset modulo 64 bytes; a
// draw starting at record k has offset k * sizeof(record), so this many first records meet
// every remainder there is.
constexpr size_t kInstanceOffsets = 64 / std::gcd(sizeof(gl::InstanceData), size_t{64});

}  // namespace

void GlRenderer::warmStep() {
    if (warmed_ >= kWarmSteps) return;
    glViewport(0, 0, 1, 1);
    glDisable(GL_SCISSOR_TEST);
    switch (warmed_++) {
        case 0:
            warmScene(DrawPass::Opaque);
            break;
        case 1:
            warmScene(DrawPass::Transparent);
            break;
        case 2:
            warmScene(DrawPass::Silhouette);
            break;
        case 3:
            warmLines();
            break;
        case 4:
            warmSky();
            break;
        default:
            warmUi();
            break;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
}

void GlRenderer::warmScene(DrawPass pass) {
    if (!warmMesh_) warmMesh_ = warmTriangle();
    // The frame's own instance buffer (each frame fills it anew), so that the warm draws fetch
    // from where the frame's draws do.
    gl::InstanceData one{};
    for (int i = 0; i < 4; ++i) one.model[i * 5] = 1;
    for (float& c : one.color) c = 1;
    one.params[0] = 1;
    const std::vector<gl::InstanceData> records(kInstanceOffsets + 1, one);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(records.size() * sizeof one), records.data(), GL_STREAM_DRAW);
    const std::array both{sceneProgram_, dissolveProgram_};
    if (pass != DrawPass::Silhouette) {
        warmDraws(pass, both);
        return;
    }
    // Silhouettes come between opaque draws of either program, and what the driver builds for
    // a draw depends on the program drawn before it too.
    for (GLuint before : both) {
        warmDraws(DrawPass::Opaque, std::span(&before, 1));
        warmDraws(DrawPass::Silhouette, std::span(&silhouetteProgram_, 1));
    }
    warmDraws(DrawPass::Opaque, both);
}

// Each program, at every instance offset (see kInstanceOffsets), with one and two instances.
void GlRenderer::warmDraws(DrawPass pass, std::span<const GLuint> programs) {
    SceneDrawList none;  // identity view, no light, no time: the values do not matter
    beginPass(pass, none);
    glBindVertexArray(meshes_->get(warmMesh_).vao);
    for (size_t first = 0; first < kInstanceOffsets; ++first) {
        gl::pointInstances(instanceBuffer_, first * sizeof(gl::InstanceData));
        for (GLuint program : programs) {
            glUseProgram(program);
            for (GLsizei count = 1; count <= 2; ++count)
                glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, count);
        }
    }
}

void GlRenderer::warmLines() {
    SceneDrawList s;
    const Color c = Color::white();
    s.ribbons = {{{-0.5f, -0.5f, 0.5f}, c}, {{0.5f, -0.5f, 0.5f}, c}, {{-0.5f, 0.5f, 0.5f}, c}};
    s.lines = {{{-0.5f, -0.5f, 0.5f}, c}, {{0.5f, 0.5f, 0.5f}, c}};
    beginPass(DrawPass::Lines, s);
    const int calls = drawCalls_;
    drawLines(s);
    drawCalls_ = calls;
}

void GlRenderer::warmUi() {
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    const UiVertex v[3] = {{-1, -1, 1, 1, 1, 0.5f, 0, 0}, {3, -1, 1, 1, 1, 0.5f, 1, 0}, {-1, 3, 1, 1, 1, 0.5f, 0, 1}};
    glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
    if (!warmPicture_) warmPicture_ = std::make_shared<Texture>("warm-up picture", 2, 2);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.get(warmPicture_));
    for (GLuint program : {uiColorProgram_, uiProgram_}) {
        glUseProgram(program);
        glUniform2f(glGetUniformLocation(program, "uScreen"), 1, 1);
        setOverlay(program);
        for (bool blended : {true, false}) {
            if (blended)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
    }
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::warmSky() {
    // The sky's own program and state, at this screen's height.
    SceneDrawList s;
    s.skyBottom = Color{0, 0, 0, 1};
    s.skyTop = Color{1, 1, 1, 1};
    const int calls = drawCalls_;
    drawSkyBehind(s);
    drawCalls_ = calls;
}

}  // namespace eng
