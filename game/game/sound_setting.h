// The player's sound switch (music and effects together), kept in a file of its own in the data
// folder with the same crash-safe writes as the progress: "1" for on, "0" for off.
#pragma once

#include <string>

namespace sanshi::sound {

inline constexpr const char* kFileName = "sound.da";

// The file of the setting inside a data path ("<data folder>/data").
std::string SettingFile(const std::string& dataPath);

// The remembered setting; on when there is none yet. A file that holds anything but 0 or 1 is
// reported and read as on (a damaged setting must not silence the game for good); it is left
// as it is until the player next switches.
// What a write cut short left beside the file is removed first.
bool ReadSoundOn(const std::string& dataPath);
// The same without looking for leftovers, for a caller that has just removed them.
bool ReadSoundOnCleaned(const std::string& dataPath);
// False when the write failed (reported; the setting then holds for this run only).
bool WriteSoundOn(const std::string& dataPath, bool on);

}  // namespace sanshi::sound
