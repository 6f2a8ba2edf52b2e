// Offscreen drawing: the world into a framebuffer object, read back into a picture.
#include <algorithm>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/platform/sdl/gl_renderer.h"

namespace eng {

Texture GlRenderer::renderToTexture(World& world, int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    GLuint fbo = 0, rb[2] = {};
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(2, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, rb[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
    Texture out("Capture", w, h);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        // The camera's aspect and the canvas scale follow the picture, then return to the screen.
        App& app = world.app();
        const int sw = app.screenWidth(), sh = app.screenHeight();
        app.setScreenSize(w, h);
        render(world, w, h);
        app.setScreenSize(sw, sh);
        std::vector<std::uint8_t> px(out.pixels.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // GL rows run bottom-up; pictures top-down. The frame is opaque whatever alpha was left.
        const size_t row = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y)
            std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * row), row,
                        out.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
        for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    } else {
        log::error("Offscreen picture of " + std::to_string(w) + " x " + std::to_string(h) + " could not be drawn");
        out = Texture();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(2, rb);
    glDeleteFramebuffers(1, &fbo);
    return out;
}

}  // namespace eng
