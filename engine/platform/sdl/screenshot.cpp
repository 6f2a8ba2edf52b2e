// PNG screenshots, drawn offscreen at the window's pixel size.
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/platform/gl/gl_renderer.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/image_io.h"

namespace eng {

size_t SdlPlatform::gpuBytes() const {
    return renderer_ ? renderer_->gpuBytes() : 0;
}

Texture SdlPlatform::capture(int width, int height) {
    // renderToTexture() raises sizes below 1 to 1 and puts the app's screen size back after
    // drawing.
    return renderer_ ? renderer_->renderToTexture(world_, width, height) : Texture();
}

bool SdlPlatform::writeScreenshot(const std::string& path, const Texture& frame) {
    // The validity test comes first so that an empty picture never reaches writePng(); both
    // failures end in the same error line, and frame() keeps the result.
    const bool ok = frame.valid() && writePng(path, frame);
    if (ok)
        log::info("Screenshot written: " + path + " (" + std::to_string(frame.width) + " x " +
                  std::to_string(frame.height) + ")");
    else
        log::error("Screenshot could not be written to \"" + path + "\"");
    return ok;
}

}  // namespace eng
