// Pictures from files: PNG (and JPEG) decoded to RGBA8 textures, top row first.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace eng {

class Texture;

struct DecodedImage {
    std::shared_ptr<Texture> texture;  // empty on failure
    std::string error;                 // why it failed, for the log
};

// `name` becomes the texture's name (the asset path).
DecodedImage decodeImage(std::span<const std::uint8_t> bytes, const std::string& name);
DecodedImage decodeImageFile(const std::string& filePath, const std::string& name);

}  // namespace eng
