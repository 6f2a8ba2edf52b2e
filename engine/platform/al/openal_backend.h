// Sound through OpenAL Soft. Without a sound device the game plays silently (one log line).
#pragma once

#include <memory>

#include "engine/audio/audio.h"

namespace eng {

std::unique_ptr<AudioBackend> makeOpenAlBackend();

}  // namespace eng
