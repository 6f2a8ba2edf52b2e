// The templates the game loads by asset path: the dialog "InforPanel" and the solution picture
// item "AnswerImage".
#pragma once

namespace sanshi::screens {

inline constexpr float kDialogOpenSeconds = 0.25f;
inline constexpr float kDialogCloseSeconds = 0.2f;

// Registers both with eng::Assets (again after Assets::clear()).
void RegisterUiTemplates();

}  // namespace sanshi::screens
