// The one place that talks to stb_image. Its functions are made static so that no other part of
// the program can clash with them.
#include "engine/assets/image_file.h"

#include <limits>

#include "engine/app/app.h"
#include "engine/render/texture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace eng {

DecodedImage decodeImage(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (bytes.empty()) return {nullptr, "the file is empty"};
    // stb_image takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return {nullptr, "the file is too large"};
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which is why the copy below counts four
    // bytes per pixel; channels receives the file's own count.
    stbi_uc* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!px) {
        const char* why = stbi_failure_reason();
        return {nullptr, std::string("not a readable picture (") + (why ? why : "unknown") + ")"};
    }
    // Copied so that stb_image's buffer can be freed at once. The cast comes first to keep the
    // product out of int arithmetic.
    std::vector<std::uint8_t> rgba(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return {std::make_shared<Texture>(name, w, h, std::move(rgba)), {}};
}

DecodedImage decodeImageFile(const std::string& filePath, const std::string& name) {
    auto data = files::readAllText(filePath);
    // An empty file is not caught here: it yields an empty string, and decodeImage() reports it.
    if (!data) return {nullptr, "cannot read " + filePath};
    auto* p = reinterpret_cast<const std::uint8_t*>(data->data());
    return decodeImage({p, data->size()}, name);
}

}  // namespace eng
