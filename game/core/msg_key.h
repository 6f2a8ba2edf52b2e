// The complete vocabulary of bus keys. Each constant's value is its own name.
#pragma once

#include <string_view>

namespace sanshi {

struct MsgKey {
    static constexpr std::string_view Quit = "Quit";
    static constexpr std::string_view ClickRight = "ClickRight";
    static constexpr std::string_view ClickUp = "ClickUp";
    static constexpr std::string_view ClickForward = "ClickForward";
    static constexpr std::string_view ClickOrig = "ClickOrig";
    static constexpr std::string_view MoveToOrig = "MoveToOrig";
    static constexpr std::string_view MoveToRight = "MoveToRight";
    // The top view's projection; blocks and riding objects answer it with MoveToTop.
    static constexpr std::string_view MoveToUp = "MoveToUp";
    static constexpr std::string_view MoveToForward = "MoveToForward";
    static constexpr std::string_view Win = "Win";
    static constexpr std::string_view OpenGate = "OpenGate";
    static constexpr std::string_view FindStander = "FindStander";
    static constexpr std::string_view MoveableMoveToOrig = "MoveableMoveToOrig";
    static constexpr std::string_view NavmeshEnable = "NavmeshEnable";
    static constexpr std::string_view PushStone = "PushStone";
    static constexpr std::string_view Portaling = "Portaling";
    static constexpr std::string_view PortalCheckPlayer = "PortalCheckPlayer";
};

}  // namespace sanshi
