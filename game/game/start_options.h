// How the game was started: made once by the executable from its command line and handed as a
// value to the scenes and the game manager. Nothing of it travels through the environment.
#pragma once

#include <optional>
#include <string>

#include "game/world/camera_look.h"

namespace sanshi {

struct StartOptions {
    bool touch = false;  // played by touch, as on a phone: the pointer is cast only while a touch is down
    // A scene to open at once through the manager's level load: 0 level select, n level n;
    // -1 stays on the start screen.
    int level = -1;
    std::optional<CameraLook> view;  // with a start level: the view whose button is pressed once it is up
    // The privacy policy counts as agreed (and is kept so) without the panel: for tools that start
    // the game on a fresh data folder. Without it a start level waits for the player's answer.
    bool consentGiven = false;
    bool mute = false;
    std::string dataDir;     // empty: the user's data folder
    std::string contentDir;  // the one folder every level, picture, setting, sound and the font come from
};

}  // namespace sanshi
