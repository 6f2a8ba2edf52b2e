// The parts of a frame drawn over the solid scene: line renderers, debug lines and the UI.
#include <algorithm>
#include <tuple>

#include "engine/platform/gl/gl_renderer.h"
#include "engine/platform/gl/gl_shaders.h"
#include "engine/render/camera.h"
#include "engine/text/font_atlas.h"
#include "engine/ui/ui.h"

namespace eng {

void GlRenderer::drawLines(const SceneDrawList& s) {
    if (s.ribbons.empty() && s.lines.empty()) return;
    if (lineDeferred_) {
        lineDeferred_ = false;
        lineProgram_ = programs_->build("line", gl::shaders::kLineVertex, gl::shaders::kLineFragment);
    }
    if (!lineProgram_) return;  // it did not build: the log said why
    // Both kinds in one upload (see drawUi on why one).
    std::vector<LineVertex> verts = s.ribbons;
    verts.insert(verts.end(), s.lines.begin(), s.lines.end());
    glUseProgram(lineProgram_);
    glUniformMatrix4fv(glGetUniformLocation(lineProgram_, "uViewProj"), 1, GL_FALSE, s.viewProjection.data());
    setOverlay(lineProgram_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(LineVertex)), verts.data(),
                 GL_STREAM_DRAW);
    const size_t triVerts = s.ribbons.size(), lineVerts = s.lines.size();
    for (auto [first, count, mode] :
         {std::tuple{size_t{0}, triVerts, GL_TRIANGLES}, std::tuple{triVerts, lineVerts, GL_LINES}}) {
        if (count == 0) continue;
        glDrawArrays(mode, static_cast<GLint>(first), static_cast<GLsizei>(count));
        ++drawCalls_;
    }
}

void GlRenderer::drawUi(const std::vector<UiDrawItem>& items, int w, int h) {
    if (items.empty()) return;
    struct Run {
        size_t first = 0, count = 0;
        std::shared_ptr<const Texture> texture;  // none: plain colour
        std::optional<Rect> clip;
        bool opaque = false;  // every item of one solid colour: nothing under it shows
    };
    // Every glyph first: a new one may grow the atlas and move the coordinates of the others.
    if (font_)
        for (const UiDrawItem& item : items)
            if (item.text)
                for (char32_t cp : decodeUtf8(item.text->text)) font_->glyph(cp, item.text->fontSize * item.scale);
    std::vector<UiVertex> verts;
    std::vector<Run> runs;
    for (const UiDrawItem& item : items) {
        if (item.text && !font_) continue;  // no font: labels cannot be drawn
        std::shared_ptr<const Texture> tex = item.text ? font_->texture() : item.sprite;
        const bool opaque = !tex && item.color.a >= 1;
        if (runs.empty() || runs.back().texture != tex || runs.back().clip != item.clip || runs.back().opaque != opaque)
            runs.push_back({verts.size(), 0, std::move(tex), item.clip, opaque});
        if (item.text)
            uiText(item, verts);
        else
            uiImage(item, verts);
        runs.back().count = verts.size() - runs.back().first;
    }
    if (verts.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (GLuint program : {uiProgram_, uiColorProgram_}) {
        glUseProgram(program);
        glUniform2f(glGetUniformLocation(program, "uScreen"), static_cast<float>(w), static_cast<float>(h));
        setOverlay(program);
    }
    glUseProgram(uiProgram_);
    glUniform1i(glGetUniformLocation(uiProgram_, "uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(UiVertex)), verts.data(),
                 GL_STREAM_DRAW);
    for (const Run& run : runs) {
        if (run.count == 0) continue;
        // Plain colours skip the texture read, solid ones the blend too: a software driver
        // shades those pixels for less, and the bytes are the same.
        glUseProgram(run.texture ? uiProgram_ : uiColorProgram_);
        if (run.opaque)
            glDisable(GL_BLEND);
        else
            glEnable(GL_BLEND);
        // Uploaded here, after every label has rasterised its glyphs into the atlas.
        if (run.texture) glBindTexture(GL_TEXTURE_2D, textures_.get(run.texture));
        if (run.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(run.clip->min.x), static_cast<GLint>(run.clip->min.y),
                      static_cast<GLsizei>(std::max(run.clip->size.x, 0.0f)),
                      static_cast<GLsizei>(std::max(run.clip->size.y, 0.0f)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        ++drawCalls_;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void GlRenderer::uiImage(const UiDrawItem& item, std::vector<UiVertex>& out) {
    std::array<Vec2, 4> c = item.corners;  // lower-left, upper-left, upper-right, lower-right
    if (item.image && item.image->preserveAspect && item.sprite && item.sprite->valid()) {
        // Shrink the quad about its centre to the sprite's shape.
        const Vec2 ex = c[3] - c[0], ey = c[1] - c[0];
        const float w = ex.length(), h = ey.length();
        const float aspect = static_cast<float>(item.sprite->width) / static_cast<float>(item.sprite->height);
        float sx = 1, sy = 1;
        if (w > 0 && h > 0) (w / h > aspect ? sx : sy) = (w / h > aspect) ? aspect * h / w : w / (aspect * h);
        const Vec2 mid = (c[0] + c[2]) * 0.5f;
        for (Vec2& p : c) {
            Vec2 d = p - mid;
            Vec2 ux = w > 0 ? ex / w : Vec2{1, 0}, uy = h > 0 ? ey / h : Vec2{0, 1};
            float px = d.x * ux.x + d.y * ux.y, py = d.x * uy.x + d.y * uy.y;
            p = mid + ux * (px * sx) + uy * (py * sy);
        }
    }
    const Color k = item.color;
    // Pictures are stored top row first: v = 0 is the top edge.
    const UiVertex v[4] = {{c[0].x, c[0].y, k.r, k.g, k.b, k.a, 0, 1},
                           {c[1].x, c[1].y, k.r, k.g, k.b, k.a, 0, 0},
                           {c[2].x, c[2].y, k.r, k.g, k.b, k.a, 1, 0},
                           {c[3].x, c[3].y, k.r, k.g, k.b, k.a, 1, 1}};
    for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(v[i]);
}

void GlRenderer::uiText(const UiDrawItem& item, std::vector<UiVertex>& out) {
    Text& text = *item.text;
    const Rect local = text.rectTransform().rect();
    if (local.size.x <= 0 || local.size.y <= 0) return;
    // Local label space to screen: along the rectangle's (possibly turned) edges.
    const Vec2 ex = (item.corners[3] - item.corners[0]) / local.size.x;
    const Vec2 ey = (item.corners[1] - item.corners[0]) / local.size.y;
    auto toScreen = [&](Vec2 p) { return item.corners[0] + ex * (p.x - local.min.x) + ey * (p.y - local.min.y); };
    const float pixelSize = text.fontSize * item.scale;
    const Color k = item.color;
    for (const TextLine& line : text.layoutLines()) {
        const float lineH = fontMetrics().lineHeight(text.fontSize);
        // The baseline sits where the font's ascent, centred in the line box, ends.
        float pen = line.origin.x;
        const float baseline = line.origin.y + font_->baselineFromBottom(text.fontSize, lineH);
        for (char32_t cp : line.codePoints) {
            const Glyph* g = font_->glyph(cp, pixelSize);
            if (g && g->w > 0) {
                const float unitsPerPixel = text.fontSize / g->size;  // raster pixels to label units
                const float x0 = pen + g->xoff * unitsPerPixel, x1 = x0 + g->w * unitsPerPixel;
                const float y1 = baseline - g->yoff * unitsPerPixel, y0 = y1 - g->h * unitsPerPixel;
                const Vec2 q[4] = {toScreen({x0, y0}), toScreen({x0, y1}), toScreen({x1, y1}), toScreen({x1, y0})};
                const UiVertex v[4] = {{q[0].x, q[0].y, k.r, k.g, k.b, k.a, g->u0, g->v1},
                                       {q[1].x, q[1].y, k.r, k.g, k.b, k.a, g->u0, g->v0},
                                       {q[2].x, q[2].y, k.r, k.g, k.b, k.a, g->u1, g->v0},
                                       {q[3].x, q[3].y, k.r, k.g, k.b, k.a, g->u1, g->v1}};
                for (int i : {0, 1, 2, 0, 2, 3}) out.push_back(v[i]);
            }
            pen += fontMetrics().advance(cp, text.fontSize);
        }
    }
}

}  // namespace eng
