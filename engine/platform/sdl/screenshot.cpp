// Pictures of the frame just drawn: PNG screenshots and captures into textures.
#include <GLES3/gl3.h>

#include "engine/core/log.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/image_io.h"
#include "engine/render/texture.h"

namespace eng {

Texture SdlPlatform::readFrame() const {
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    const int w = vp[2], h = vp[3];
    Texture t("Frame", w, h);
    std::vector<std::uint8_t> px(t.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom-up; pictures top-down. The frame is opaque whatever alpha was left.
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * row), row,
                    t.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
    for (size_t i = 3; i < t.pixels.size(); i += 4) t.pixels[i] = 255;
    return t;
}

bool SdlPlatform::writeScreenshot(const std::string& path) {
    const Texture frame = readFrame();
    const bool ok = writePng(path, frame);
    if (ok)
        log::info("Screenshot written: " + path + " (" + std::to_string(frame.width) + " x " + std::to_string(frame.height) + ")");
    else
        log::error("Screenshot could not be written to \"" + path + "\"");
    return ok;
}

}  // namespace eng
