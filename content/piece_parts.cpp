/*
 * Makes the common parts of a piece: a root at the centre of its cell, children under it that draw
 * meshes, and materials kept in one table for the whole run, looked up by name.
 */
#include "content/piece_parts.h"

#include <map>

namespace sanshi::parts {

eng::MaterialPtr look(const std::string& name, eng::Color color) {
    // The name alone is the key: the color counts on the first request, and a later call with
    // another color gets the first material back.
    static std::map<std::string, eng::MaterialPtr> looks;
    eng::MaterialPtr& m = looks[name];
    if (!m) {
        m = std::make_shared<eng::Material>(name);
        m->setColor(color);
    }
    return m;
}

eng::MeshPtr shared(eng::Mesh mesh) { return std::make_shared<const eng::Mesh>(std::move(mesh)); }

eng::MeshRenderer* addVisual(eng::GameObject& owner, const char* name, const eng::MeshPtr& mesh,
                             const eng::MaterialPtr& material, eng::Vec3 offset) {
    eng::GameObject* v = owner.world().createObject(name, &owner.transform());
    v->transform().setLocalPosition(offset);
    // The layer is copied once, so the owner's layer has to be set before its visuals are added.
    v->setLayer(owner.layer());
    auto* r = v->addComponent<eng::MeshRenderer>();
    r->mesh = mesh;
    r->setSharedMaterial(material);
    return r;
}

eng::GameObject* pieceObject(eng::World& world, const Piece& p, eng::Transform& parent, int layer) {
    const Cell c = p.cell;
    eng::GameObject* o = world.createObject(
        std::string(kindName(p.kind)) + " " + std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z),
        &parent);
    o->setLayer(layer);
    o->transform().setPosition(cellCenter(c));
    return o;
}

}  // namespace sanshi::parts
