// The privacy-policy consent panel. It shows until the player agrees once; agreement is kept as
// the empty file "pl.b" in the data folder's "data" folder.
#pragma once

#include <string>

#include "engine/scene/scene.h"

namespace sanshi {

class PolicyPanel : public eng::Component {
public:
    void AgreeButton();
    void DontAgreeButton();
    // Gone once the consent is kept (also when another game kept it).
    void Refresh();

protected:
    void onCreate() override;

private:
    void AskToKeep();
    std::string MarkerFile() const { return path + "/pl.b"; }
    std::string path;
};

}  // namespace sanshi
