// The views the camera can show: three along the world axes and the oblique one.
#pragma once

namespace sanshi {

enum class CameraLook { Right = 0, Top = 1, Forward = 2, Orig = 3 };

}  // namespace sanshi
