/*
 * Keeps an on/off setting as one digit in a save file. ReadSoundOn clears leftovers and then hands
 * over to ReadSoundOnCleaned, which falls back to on whenever it gets no usable digit.
 */
#include "game/game/sound_setting.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "game/game/save_file.h"

namespace sanshi::sound {

std::string SettingFile(const std::string& dataPath) {
    return dataPath + "/" + kFileName;
}

bool ReadSoundOn(const std::string& dataPath) {
    save::RemoveLeftovers(SettingFile(dataPath));
    return ReadSoundOnCleaned(dataPath);
}

bool ReadSoundOnCleaned(const std::string& dataPath) {
    const std::string file = SettingFile(dataPath);
    const save::SaveText saved = save::ReadSave(file);
    if (saved.state == save::ReadState::Missing) return true;
    // Unreadable and overlong files give no value here, so they share the warning below with a
    // wrong number such as 2.
    const auto value = saved.state == save::ReadState::Read ? save::ParseInt32(saved.text) : std::nullopt;
    if (value && (*value == 0 || *value == 1)) return *value == 1;
    eng::log::warning("Sound setting \"" + file + "\" holds neither 0 nor 1; sound stays on");
    return true;
}

bool WriteSoundOn(const std::string& dataPath, bool on) {
    const std::string file = SettingFile(dataPath);
    // On a fresh start the data folder may not exist yet, so it is made before the write.
    if (!eng::files::directoryExists(dataPath)) eng::files::createDirectory(dataPath);
    if (save::WriteText(file, on ? "1" : "0")) return true;
    eng::log::warning("Sound setting \"" + file + "\" could not be written; it holds for this run only");
    return false;
}

}  // namespace sanshi::sound
