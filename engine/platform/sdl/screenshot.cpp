// PNG screenshots of the frame just drawn (stb_image_write).
#include <GLES3/gl3.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/platform/sdl/sdl_platform.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>


namespace eng {

bool SdlPlatform::writeScreenshot(const std::string& path) {
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    const int w = vp[2], h = vp[3];
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (auto i = px.begin() + 3; i < px.end(); i += 4) *i = 255;  // the frame is opaque
    // GL rows run bottom-up; PNG rows top-down.
    stbi_flip_vertically_on_write(1);
    const bool ok = stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4) != 0;
    if (ok)
        log::info("Screenshot written: " + path + " (" + std::to_string(w) + " x " + std::to_string(h) + ")");
    else
        log::error("Screenshot could not be written to \"" + path + "\"");
    return ok;
}

}  // namespace eng
