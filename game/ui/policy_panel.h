// The privacy-policy consent panel. It shows until the player agrees once; agreement is kept as
// the empty file "pl.b" in the data folder's "data" folder. The first tap on 不同意 says that a
// second one quits the game (in `notice`); the second quits.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace eng {
class Text;
}

namespace sanshi {

// Whether the privacy policy was agreed to in the data folder `path` (the app's data folder
// followed by "/data").
bool ConsentKept(const std::string& path);

class PolicyPanel : public eng::Component {
public:
    static constexpr const char* kQuitNotice = "再点一次“不同意”将退出游戏";
    eng::Ref<eng::Text> notice;  // empty until the first 不同意; without it the first one quits
    bool givenAtStart = false;  // the start options say the consent was given: kept at once, never shown

    void AgreeButton();
    void DontAgreeButton();
    // Gone once the consent is kept (also when another game kept it).
    void Refresh();

protected:
    void onCreate() override;

private:
    void AskToKeep();
    void Agreed();
    std::string MarkerFile() const { return path + "/pl.b"; }
    std::string path;
    bool warned = false;  // the notice has been shown
};

}  // namespace sanshi
