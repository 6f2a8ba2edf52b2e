// What every piece builder makes its pieces of: the piece's root object in its cell, a child
// that draws a mesh, and one shared material per look.
#pragma once

#include <string>

#include "content/level_data.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/world.h"

namespace sanshi::parts {

// One material per look name, shared by every piece of that look (a renderer that changes it
// gets its own copy).
eng::MaterialPtr look(const std::string& name, eng::Color color);
eng::MeshPtr shared(eng::Mesh mesh);
// A child of `owner` on its layer that draws `mesh`, `offset` from the owner's origin.
eng::MeshRenderer* addVisual(eng::GameObject& owner, const char* name, const eng::MeshPtr& mesh,
                             const eng::MaterialPtr& material, eng::Vec3 offset = {});
// The piece's root, named by kind and cell ("ground 1,0,2"), at the centre of its cell.
eng::GameObject* pieceObject(eng::World& world, const Piece& p, eng::Transform& parent, int layer);

}  // namespace sanshi::parts
