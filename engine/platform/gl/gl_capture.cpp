// Offscreen drawing: the world into a framebuffer object, read back into a picture.
#include <algorithm>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/platform/gl/gl_renderer.h"

namespace eng {

// Reads finished pixels back from whichever framebuffer is bound, and can first draw a world into
// a temporary one. renderToTexture builds that target, runs the ordinary render() on it and hands
// over to readPixels before unbinding. GL's bottom-up rows are flipped in place by swapping from
// both ends, so the middle row of an odd height stays put.
Texture GlRenderer::readPixels(int w, int h) {
    Texture out("Capture", std::max(w, 1), std::max(h, 1));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    // GL rows run bottom-up; pictures top-down. The frame is opaque whatever alpha was left.
    const auto row = static_cast<std::ptrdiff_t>(out.width) * 4;
    for (int y = 0; y < out.height / 2; ++y)
        std::swap_ranges(out.pixels.begin() + y * row, out.pixels.begin() + (y + 1) * row,
                         out.pixels.begin() + (out.height - 1 - y) * row);
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return out;
}

// Unlike readPixels, this clamps nothing and keeps alpha as read; the rows asked for must lie
// within h.
void GlRenderer::readRows(int w, int h, int top, int rows, std::vector<unsigned char>& rgba) {
    const auto row = static_cast<std::ptrdiff_t>(w) * 4;
    rgba.resize(static_cast<size_t>(row * rows));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Top-based rows become GL's bottom-based ones: h 100, top 10, rows 20 reads from y 70 to 89.
    glReadPixels(0, h - top - rows, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int y = 0; y < rows / 2; ++y)
        std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row, rgba.begin() + (rows - 1 - y) * row);
}

// An incomplete framebuffer yields a default Texture. As render() runs here, drawCalls()
// afterwards counts this picture's draws.
Texture GlRenderer::renderToTexture(World& world, int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    GLuint fbo = 0, rb[2] = {};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    // Storage without samples makes drawScene draw the sky after the solid pieces, which needs
    // this depth buffer to keep them uncovered.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    Texture out;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        // The camera's aspect and the canvas scale follow the picture, then return to the screen.
        App& app = world.app();
        const int sw = app.screenWidth(), sh = app.screenHeight();
        app.setScreenSize(w, h);
        render(world, w, h);
        app.setScreenSize(sw, sh);
        out = readPixels(w, h);
    } else {
        log::error("Offscreen picture of " + std::to_string(w) + " x " + std::to_string(h) + " could not be drawn");
        out = Texture();
    }
    // Framebuffer 0 is bound afterwards, whatever was bound before the call.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, rb);
    glDeleteFramebuffers(1, &fbo);
    return out;
}

}  // namespace eng
