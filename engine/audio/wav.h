// WAV files of mono 16-bit PCM: the format the build writes its synthesised sounds in.
#pragma once

#include <optional>
#include <string>

#include "engine/audio/audio.h"

namespace eng {

// Reads a RIFF/WAVE file of 16-bit PCM; stereo is mixed down to mono. Empty, with a log line
// naming the file and the fault, for anything else.
std::optional<AudioClip> readWav(const std::string& path, const std::string& name);
bool writeWav(const std::string& path, const AudioClip& clip);
// Registers every "*.wav" in `folder` as a sound under its file name without ".wav"
// ("ChangeClip.wav" -> "ChangeClip"). Returns how many were registered.
int loadClipsFromFolder(const std::string& folder);

}  // namespace eng
