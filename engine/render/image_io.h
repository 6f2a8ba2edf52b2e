// Picture files: PNG (and JPEG) in, PNG out, and registering a folder of pictures as assets.
#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace eng {

// Empty, with a log line naming the file and the fault, when it cannot be read as a picture.
std::shared_ptr<Texture> readImage(const std::string& path, const std::string& name);
bool writePng(const std::string& path, const Texture& texture);
// A smaller copy (an icon from a large render): each pixel is the average of the source area it
// covers, partly covered source pixels counting by their share. Empty when asked to enlarge.
Texture shrink(const Texture& source, int width, int height);
// Registers every .png under `folder` (sub-folders included) as a picture whose asset path is
// its path below `folder` without the extension: "Level 3/1.png" -> "Level 3/1".
// Returns how many were registered.
int loadTexturesFromFolder(const std::string& folder);

}  // namespace eng
