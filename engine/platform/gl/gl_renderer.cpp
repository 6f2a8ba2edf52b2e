#include "engine/platform/gl/gl_renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/gl/gl_shaders.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"

namespace eng {

struct GlRenderer::Item {
    std::shared_ptr<const Mesh> mesh;
    SubMesh sub;
    int mode = 0;
    int queue = 2000;
    float depth = 0;
    gl::InstanceData data{};
};

namespace {

int modeOf(const std::string& shader) {
    if (shader == "Unlit" || shader == "Portal") return 1;
    if (shader == "Highlight") return 2;
    return 0;
}

void fill(float* dst, Color c) {
    dst[0] = c.r;
    dst[1] = c.g;
    dst[2] = c.b;
    dst[3] = c.a;
}

// Reads a material's named values into one instance record (names documented in material.h).
gl::InstanceData instanceOf(const Material& m, const Mat4& model, int mode) {
    gl::InstanceData d{};
    std::memcpy(d.model, model.data(), sizeof d.model);
    fill(d.color, m.getColor(material::kColor, Color::white()));
    d.params[0] = std::clamp(m.getFloat(material::kAlpha, 1.0f), 0.0f, 1.0f);
    d.params[1] = std::clamp(m.getFloat(material::kDissolve, 0.0f), 0.0f, 1.0f);
    d.params[2] = m.getFloat(material::kFlash, 0.0f);
    d.params[3] = m.getFloat(material::kEdgeWidth, mode == 1 ? 0.0f : 1.3f);
    fill(d.flash, m.getColor(material::kFlashColor, Color::white()));
    return d;
}

const Material& defaultMaterial() {
    static const Material m("Default");
    return m;
}

}  // namespace

GlRenderer::GlRenderer() {
    sceneProgram_ = gl::buildProgram("scene", gl::shaders::kSceneVertex, gl::shaders::kSceneFragment);
    lineProgram_ = gl::buildProgram("line", gl::shaders::kLineVertex, gl::shaders::kLineFragment);
    uiProgram_ = gl::buildProgram("ui", gl::shaders::kUiVertex, gl::shaders::kUiFragment);
    skyProgram_ = gl::buildProgram("sky", gl::shaders::kSkyVertex, gl::shaders::kSkyFragment);
    glGenBuffers(1, &instanceBuffer_);
    meshes_ = std::make_unique<gl::MeshCache>(instanceBuffer_);
    glGenVertexArrays(1, &skyVao_);

    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(gl::kPosition);
    glVertexAttribPointer(gl::kPosition, 3, GL_FLOAT, GL_FALSE, 7 * 4, nullptr);
    glEnableVertexAttribArray(gl::kColor);
    glVertexAttribPointer(gl::kColor, 4, GL_FLOAT, GL_FALSE, 7 * 4, reinterpret_cast<const void*>(12));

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
    for (GLuint p : {sceneProgram_, lineProgram_, uiProgram_, skyProgram_})
        if (p) glDeleteProgram(p);
    for (GLuint b : {instanceBuffer_, lineVbo_, uiVbo_}) glDeleteBuffers(1, &b);
    for (GLuint v : {lineVao_, uiVao_, skyVao_}) glDeleteVertexArrays(1, &v);
}

size_t GlRenderer::gpuBytes() const {
    return meshes_->bytes() + textures_.bytes() + streamBytes_;
}

std::string GlRenderer::describe() const {
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return "GL: " + text(GL_RENDERER) + " (" + text(GL_VERSION) + ")";
}

void GlRenderer::render(World& world, int w, int h) {
    drawCalls_ = 0;
    screenW_ = std::max(w, 1);
    screenH_ = std::max(h, 1);
    time_ = static_cast<float>(world.time().time);
    glViewport(0, 0, screenW_, screenH_);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.12f, 0.13f, 0.16f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Canvas::layoutAll(world);
    const UiDrawPlan ui =
        planUiDraw(buildUiDrawList(world), {static_cast<float>(screenW_), static_cast<float>(screenH_)});
    Camera* cam = ui.sceneHidden ? nullptr : Camera::main(world);
    if (cam) {
        std::vector<Item> opaque, transparent;
        collect(world, *cam, opaque, transparent);
        sortItems(opaque, false);
        sortItems(transparent, true);
        // Every instance record of the frame in one upload (see drawUi on why one).
        std::vector<gl::InstanceData> instances;
        const std::vector<Batch> solid = batch(opaque, instances), glass = batch(transparent, instances);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(gl::InstanceData)),
                     instances.data(), GL_STREAM_DRAW);
        streamBytes_ = std::max(streamBytes_, instances.size() * sizeof(gl::InstanceData));
        drawBatches(solid, *cam, false);
        // After the solid pieces, so that only the pixels they left open are shaded.
        drawSky(*cam);
        drawLines(world, *cam);
        drawBatches(glass, *cam, true);
    }
    drawUi(ui.items, screenW_, screenH_);
    // Freed meshes and pictures give their GPU copies back now and then, not every frame.
    if (++frames_ % 120 == 0) {
        meshes_->collect();
        textures_.collect();
    }
}

void GlRenderer::drawSky(const Camera& cam) {
    const Color c = cam.backgroundColor;
    // The sky lies on the far plane: it fills exactly the pixels whose depth is still clear.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glUseProgram(skyProgram_);
    glUniform3f(glGetUniformLocation(skyProgram_, "uTop"), std::min(c.r * 1.12f, 1.0f), std::min(c.g * 1.1f, 1.0f),
                std::min(c.b * 1.06f, 1.0f));
    glUniform3f(glGetUniformLocation(skyProgram_, "uBottom"), c.r * 0.82f, c.g * 0.84f, c.b * 0.9f);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++drawCalls_;
}

void GlRenderer::collect(World& world, const Camera& cam, std::vector<Item>& opaque, std::vector<Item>& transparent) {
    const Vec3 camPos = cam.transform().position(), camFwd = cam.transform().forward();
    for (MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
        if (!r->visible() || !r->mesh || r->mesh->indices.empty()) continue;
        if (!(cam.cullingMask & (1u << (r->gameObject().layer() & 31)))) continue;
        const Mat4 model = r->transform().localToWorld();
        const auto& mats = r->sharedMaterials();
        for (int i = 0; i < r->mesh->submeshCount(); ++i) {
            const Material* m = mats.empty() ? nullptr : mats[std::min(static_cast<size_t>(i), mats.size() - 1)].get();
            const Material& mat = m ? *m : defaultMaterial();
            Item it{r->mesh, r->mesh->submesh(i), modeOf(mat.shader), mat.renderQueue, 0, {}};
            it.data = instanceOf(mat, model, it.mode);
            it.depth = dot(r->transform().position() - camPos, camFwd);
            const bool see = it.data.color[3] * it.data.params[0] < 0.999f || mat.renderQueue >= 3000;
            if (it.data.color[3] * it.data.params[0] <= 0.001f) continue;  // fully faded: nothing to draw
            (see ? transparent : opaque).push_back(std::move(it));
        }
    }
}

void GlRenderer::sortItems(std::vector<Item>& items, bool transparent) {
    if (transparent) {
        // Far to near so that nearer glass lies over farther.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.queue != b.queue ? a.queue < b.queue : a.depth > b.depth;
        });
    } else {
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.mode != b.mode) return a.mode < b.mode;
            if (a.mesh != b.mesh) return a.mesh.get() < b.mesh.get();
            return a.sub.start < b.sub.start;
        });
    }
}

// Consecutive items of one mesh, submesh, shader kind and queue become one instanced batch; their
// instance records go to the end of `instances`.
std::vector<GlRenderer::Batch> GlRenderer::batch(const std::vector<Item>& items,
                                                 std::vector<gl::InstanceData>& instances) {
    auto sameBatch = [](const Item& a, const Item& b) {
        return a.mesh == b.mesh && a.sub.start == b.sub.start && a.mode == b.mode && a.queue == b.queue;
    };
    std::vector<Batch> out;
    for (size_t i = 0; i < items.size();) {
        Batch b{&items[i], instances.size(), 0};
        for (; i < items.size() && sameBatch(*b.item, items[i]); ++i) instances.push_back(items[i].data);
        b.count = instances.size() - b.first;
        out.push_back(b);
    }
    return out;
}

void GlRenderer::drawBatches(const std::vector<Batch>& batches, const Camera& cam, bool transparent) {
    if (batches.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glUseProgram(sceneProgram_);
    glUniformMatrix4fv(glGetUniformLocation(sceneProgram_, "uViewProj"), 1, GL_FALSE,
                       cam.viewProjectionMatrix().data());
    // From above, a little from the front and the right: every side a view looks at gets some sun,
    // and the two sides the oblique view shows still differ.
    const Vec3 light = Vec3{0.35f, 0.8f, -0.5f}.normalized();
    glUniform3f(glGetUniformLocation(sceneProgram_, "uLightDir"), light.x, light.y, light.z);
    glUniform1f(glGetUniformLocation(sceneProgram_, "uTime"), time_);
    const GLint modeLoc = glGetUniformLocation(sceneProgram_, "uMode");
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (const Batch& b : batches) {
        const Item& it = *b.item;
        const gl::GpuMesh& g = meshes_->get(it.mesh);
        glUniform1i(modeLoc, it.mode);
        glBindVertexArray(g.vao);
        gl::pointInstances(instanceBuffer_, b.first * sizeof(gl::InstanceData));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(it.sub.count), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<size_t>(it.sub.start) * 4),
                                static_cast<GLsizei>(b.count));
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

}  // namespace eng
