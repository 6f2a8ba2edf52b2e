/*
 * Decodes PNG and JPEG files into four-channel textures, writes textures back as PNG, and averages
 * a texture down to a smaller size. Loading a folder runs each PNG below it through the same
 * reader and registers what decodes under its relative path. Input is bounded twice before any
 * pixel is decoded: by file size, then by the dimensions its header claims. Failures to load are
 * logged and give null, so one bad picture does not stop the rest of a folder.
 */
#include "engine/render/image_io.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/app/app.h"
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

#include <vector>

namespace eng {

namespace {
// The hint pictures are a few hundred pixels a side and some tens of kilobytes; the folder they
// come from may hold anything (a FIFO, a small file that claims a huge picture).
constexpr size_t kMaxPictureBytes = 16 << 20;
// At the limit a decoded picture takes 8192 * 8192 * 4 = 268435456 bytes, which still fits an int.
constexpr int kMaxPictureSide = 8192;
}  // namespace

std::shared_ptr<Texture> readImage(const std::string& path, const std::string& name) {
    const files::FileRead file = files::readFile(path, kMaxPictureBytes);
    if (!file) {
        log::error("Picture \"" + path + "\" was not loaded: it " + file.problem);
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.text.data());
    const int length = static_cast<int>(file.text.size());
    int w = 0, h = 0, n = 0;
    // Reads the header alone, so an oversized claim is refused before memory for its pixels is
    // reserved. If the header cannot be parsed, control falls through to the decoder, which then
    // supplies the reason for the log.
    if (stbi_info_from_memory(bytes, length, &w, &h, &n) && (w > kMaxPictureSide || h > kMaxPictureSide)) {
        log::error("Picture \"" + path + "\" was not loaded: it claims " + std::to_string(w) + " x " +
                   std::to_string(h) + " pixels, more than " + std::to_string(kMaxPictureSide) + " a side");
        return nullptr;
    }
    // The final 4 makes stb expand every picture to RGBA; n still receives the channel count of
    // the file and is not used further.
    stbi_uc* px = stbi_load_from_memory(bytes, length, &w, &h, &n, 4);
    if (!px) {
        log::error("Picture \"" + path +
                   "\" was not loaded: " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable"));
        return nullptr;
    }
    // The vector copies the pixels, so the decoder's buffer can be released right after.
    auto t = std::make_shared<Texture>(
        name, w, h, std::vector<std::uint8_t>(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
    stbi_image_free(px);
    return t;
}

bool writePng(const std::string& path, const Texture& t) {
    if (!t.valid()) return false;
    stbi_flip_vertically_on_write(0);
    stbi_write_png_compression_level = 9;
    // A picture with no see-through pixel (a screenshot, a hint picture) is written without its
    // alpha channel: a quarter fewer bytes to compress, and the file reads back the same.
    bool opaque = true;
    // Alpha is the fourth byte of each pixel, hence the start at 3; the scan ends at the first
    // value other than 255.
    for (size_t i = 3; i < t.pixels.size() && opaque; i += 4) opaque = t.pixels[i] == 255;
    if (!opaque) return stbi_write_png(path.c_str(), t.width, t.height, 4, t.pixels.data(), t.width * 4) != 0;
    std::vector<unsigned char> rgb(static_cast<size_t>(t.width) * t.height * 3);
    // Reads four bytes and writes three per step, so pixel 2 goes from offset 8 to offset 6.
    for (size_t p = 0, q = 0; q < rgb.size(); p += 4, q += 3) {
        rgb[q] = t.pixels[p];
        rgb[q + 1] = t.pixels[p + 1];
        rgb[q + 2] = t.pixels[p + 2];
    }
    return stbi_write_png(path.c_str(), t.width, t.height, 3, rgb.data(), t.width * 3) != 0;
}

namespace {
// How much of source cell [i, i + 1) lies inside [lo, hi).
float overlap(int i, float lo, float hi) {
    // For cell 1 and the span [0, 1.5) this is min(1.5, 2) - max(0, 1) = 0.5; the outer max turns
    // a cell outside the span into 0 instead of a negative weight.
    return std::max(0.0f, std::min(hi, static_cast<float>(i + 1)) - std::max(lo, static_cast<float>(i)));
}
}  // namespace

Texture shrink(const Texture& src, int width, int height) {
    if (!src.valid() || width <= 0 || height <= 0 || width > src.width || height > src.height) return {};
    Texture out(src.name, width, height);
    // Source pixels per output pixel, at least 1 on both axes. Going from 3 wide to 2 gives 1.5:
    // output 0 takes cell 0 fully and half of cell 1, output 1 the other half and cell 2.
    const float sx = static_cast<float>(src.width) / static_cast<float>(width);
    const float sy = static_cast<float>(src.height) / static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        const float y0 = static_cast<float>(y) * sy, y1 = y0 + sy;
        for (int x = 0; x < width; ++x) {
            const float x0 = static_cast<float>(x) * sx, x1 = x0 + sx;
            float sum[4] = {0, 0, 0, 0};
            // The checks against the source size matter at the last row and column, where rounding
            // can put y1 or x1 slightly past the edge.
            for (int j = static_cast<int>(y0); j < src.height && static_cast<float>(j) < y1; ++j)
                for (int i = static_cast<int>(x0); i < src.width && static_cast<float>(i) < x1; ++i) {
                    const float w = overlap(i, x0, x1) * overlap(j, y0, y1);
                    const std::uint8_t* p = &src.pixels[(static_cast<size_t>(j) * src.width + i) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
                }
            std::uint8_t* q = &out.pixels[(static_cast<size_t>(y) * width + x) * 4];
            // The weights add up to the covered area, sx * sy, so dividing by it gives the mean.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>(std::lround(sum[c] / (sx * sy)));
        }
    }
    return out;
}

int loadTexturesFromFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
        // The extension is compared exactly, so "1.PNG" or a JPEG is passed over.
        if (!e.is_regular_file() || e.path().extension() != ".png") continue;
        fs::path rel = fs::relative(e.path(), folder, ec);
        rel.replace_extension();
        // Forward slashes on every platform, so asset paths do not depend on the system's
        // separator.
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
