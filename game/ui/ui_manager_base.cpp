/*
 * Finds the template and the canvas, takes a panel object from the pool and places it; the
 * header's ShowPanel then looks up the requested component on it.
 */
#include "game/ui/ui_manager_base.h"

#include "engine/app/app.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/util/game_obj_pool.h"

namespace sanshi {

eng::Ref<UIManagerBase> UIManagerBase::Instance;

// A later manager replaces an earlier one here. Overrides must call this version.
void UIManagerBase::onCreate() {
    Instance = this;
}

eng::GameObject* UIManagerBase::ShowPanelObject(const std::string& path, bool recycle) {
    const eng::Prefab* prefab = eng::Assets::loadPrefab(path);
    if (!prefab) return nullptr;
    // Looked up before the pool is asked, so a missing canvas takes no object out of it.
    eng::GameObject* canvas = world().findWithTag("MainUI");
    if (!canvas) {
        eng::log::error("ShowPanel(\"" + path + "\"): no object tagged \"MainUI\" to put the panel on");
        return nullptr;
    }
    eng::GameObject* panel = GameObjPool::GetGameObject(*prefab, recycle);
    if (!panel) return nullptr;
    eng::Transform& t = panel->transform();
    t.setParent(&canvas->transform());
    const eng::App& app = world().app();
    t.setPosition({static_cast<float>(app.screenWidth() / 2), static_cast<float>(app.screenHeight() / 2), 0});
    // Set after parenting, on each call, so the panel's local scale does not depend on the state
    // the pool hands over.
    t.setLocalScale({1, 1, 1});
    t.setAsLastSibling();
    return panel;
}

void UIManagerBase::ReportMissingComponent(const std::string& path) {
    eng::log::error("ShowPanel(\"" + path + "\"): the panel has no component of the requested type");
}

}  // namespace sanshi
