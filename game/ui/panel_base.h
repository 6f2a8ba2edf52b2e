// A marker type for panels; no panel derives from it yet.
#pragma once

#include "engine/scene/scene.h"

namespace sanshi {

class PanelBase : public eng::Component {};

}  // namespace sanshi
