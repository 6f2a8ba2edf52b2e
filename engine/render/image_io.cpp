#include "engine/render/image_io.h"

#include <filesystem>

#include "engine/assets/assets.h"
#include "engine/core/log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace eng {

std::shared_ptr<Texture> readImage(const std::string& path, const std::string& name) {
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!px) {
        log::error("Picture \"" + path +
                   "\" was not loaded: " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
        return nullptr;
    }
    auto t = std::make_shared<Texture>(
        name, w, h, std::vector<std::uint8_t>(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
    stbi_image_free(px);
    return t;
}

bool writePng(const std::string& path, const Texture& t) {
    if (!t.valid()) return false;
    stbi_flip_vertically_on_write(0);
    return stbi_write_png(path.c_str(), t.width, t.height, 4, t.pixels.data(), t.width * 4) != 0;
}

int loadTexturesFromFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".png") continue;
        fs::path rel = fs::relative(e.path(), folder, ec);
        rel.replace_extension();
        const std::string assetPath = rel.generic_string();
        if (auto t = readImage(e.path().string(), assetPath)) {
            Assets::registerTexture(assetPath, std::move(t));
            ++n;
        }
    }
    if (ec) log::warning("Picture folder \"" + folder + "\" cannot be read: " + ec.message());
    return n;
}

}  // namespace eng
