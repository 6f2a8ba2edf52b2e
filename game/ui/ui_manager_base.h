// The base of a scene's UI manager: publishes the manager through a static reference and makes
// panels from asset paths on the canvas tagged "MainUI".
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace sanshi {

class UIManagerBase : public eng::Component {
public:
    // The scene's UI manager: the one created last. Reads empty once it is destroyed.
    static eng::Ref<UIManagerBase> Instance;

    // Makes a panel from the template at `path`, centred on the "MainUI" canvas and drawn above
    // everything else there, and returns its component of type T. nullptr (with an error in the
    // log) when the template, the canvas or the component is missing.
    template <class T>
    T* ShowPanel(const std::string& path, bool recycle) {
        eng::GameObject* panel = ShowPanelObject(path, recycle);
        T* c = panel ? panel->getComponent<T>() : nullptr;
        if (panel && !c) ReportMissingComponent(path);
        return c;
    }

protected:
    void onCreate() override;

private:
    eng::GameObject* ShowPanelObject(const std::string& path, bool recycle);
    static void ReportMissingComponent(const std::string& path);
};

}  // namespace sanshi
