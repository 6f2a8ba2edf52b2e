// The privacy-policy consent panel. It shows until the player agrees once; agreement is kept as
// the empty file "pl.b" in the data folder's "data" folder.
#pragma once

#include <string>

#include "engine/scene/scene.h"

namespace sanshi {

// Whether the privacy policy was agreed to in the data folder `path` (the app's data folder
// followed by "/data").
bool ConsentKept(const std::string& path);

class PolicyPanel : public eng::Component {
public:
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
};

}  // namespace sanshi
