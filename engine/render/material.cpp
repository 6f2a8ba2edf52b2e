/*
 * Looks up named material values and tracks whether a renderer's slots hold shared assets or
 * private copies. The shared setters clear ownMaterials_; the first call for editable materials
 * clones every slot and sets it.
 */
#include "engine/render/material.h"

namespace eng {

float Material::getFloat(const std::string& property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

Color Material::getColor(const std::string& property, Color fallback) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

const MaterialPtr& Renderer::sharedMaterial() const {
    // The function returns a reference, so the empty result must outlive the call.
    static const MaterialPtr none;
    return materials_.empty() ? none : materials_.front();
}

void Renderer::setSharedMaterial(MaterialPtr m) {
    if (materials_.empty())
        materials_.push_back(std::move(m));
    else
        materials_.front() = std::move(m);
    ownMaterials_ = false;
}

void Renderer::setOwnMaterial(MaterialPtr m) {
    // This call clears ownMaterials_, so the flag must be set after it.
    setSharedMaterial(std::move(m));
    ownMaterials_ = true;
}

void Renderer::setSharedMaterials(std::vector<MaterialPtr> m) {
    materials_ = std::move(m);
    ownMaterials_ = false;
}

std::vector<MaterialPtr>& Renderer::materials() {
    if (!ownMaterials_) {
        // A null slot becomes a default material, so material() can dereference the first one.
        for (auto& m : materials_) m = std::make_shared<Material>(m ? *m : Material());
        ownMaterials_ = true;
    }
    return materials_;
}

Material& Renderer::material() {
    if (materials_.empty()) materials_.push_back(std::make_shared<Material>());
    return *materials()[0];
}

}  // namespace eng
