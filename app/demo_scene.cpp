/*
 * Fills a world with a fixed diorama of the game's pieces, a player, a camera and a mock HUD.
 * Pieces sit on a grid of kCellSize: x and z choose the cell, and a y of one cell starts a second
 * storey. buildDemoScene places the pieces and the player, then calls addCamera and addHud; the
 * helpers share only the World they are given, which creates the objects. No level is loaded, and
 * the buttons get no handlers here.
 */
#include "app/demo_scene.h"

#include <cmath>

#include "content/piece_meshes.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/line.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/ui.h"

namespace sanshi {
namespace {

using namespace eng;

MaterialPtr lit(Color c = Color::white()) {
    auto m = std::make_shared<Material>("Lit");
    m->setColor(c);
    return m;
}

// The default argument runs again on each call, so every piece placed without a material gets a
// white one of its own, and recolouring one leaves the others alone. The mesh, by contrast, is
// shared with whoever else holds the pointer.
GameObject* piece(World& w, const char* name, const std::shared_ptr<const Mesh>& mesh, Vec3 pos,
                  MaterialPtr mat = lit()) {
    GameObject* o = w.createObject(name);
    o->transform().setPosition(pos);
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->setSharedMaterial(std::move(mat));
    return o;
}

void addCamera(World& w) {
    GameObject* pivot = w.createObject("CameraPivot");
    pivot->transform().setPosition({3, 3, 3});
    pivot->transform().setEulerAngles({50, -55, 0});
    GameObject* cam = w.createObject("Main Camera", &pivot->transform());
    cam->setTag("MainCamera");
    // The camera is a child set 60 units back from the pivot, so the pivot's angles swing it
    // around the point (3, 3, 3) while it keeps facing that point.
    cam->transform().setLocalPosition({0, 0, -60});
    auto* c = cam->addComponent<Camera>();
    c->orthographicSize = 13;
}

void addHud(World& w) {
    GameObject* canvas = w.createObject("Canvas");
    canvas->addComponent<Canvas>();
    GameObject* bar = w.createObject("TopBar", &canvas->transform());
    auto& r = rectTransformOf(*bar);
    // Anchored to both ends of the canvas's top edge, so a width delta of 0 means the full canvas
    // width; the pivot at the top makes the 160 units of height hang downwards.
    r.setAnchors({0, 1}, {1, 1});
    r.setPivot({0.5f, 1});
    r.setSizeDelta({0, 160});
    r.setAnchoredPosition({0, 0});
    bar->addComponent<Image>()->color = Color(1, 1, 1, 0.55f);
    GameObject* label = w.createObject("Title", &bar->transform());
    auto& lr = rectTransformOf(*label);
    lr.setAnchors({0, 0}, {1, 1});
    lr.setSizeDelta({0, 0});
    lr.setAnchoredPosition({0, 0});
    auto* t = label->addComponent<Text>();
    t->text = "-第1关-";  // as a level names itself
    t->fontSize = 64;
    t->color = Color::hex(0x3A3F4B);
    const char* buttons[] = {"右视", "顶视", "正视"};  // the game's view buttons, in their order
    for (int i = 0; i < 3; ++i) {
        GameObject* b = w.createObject(buttons[i], &canvas->transform());
        auto& br = rectTransformOf(*b);
        br.setAnchors({0.5f, 0}, {0.5f, 0});
        br.setSizeDelta({220, 140});
        // Centres fall at -260, 0 and 260 for i = 0, 1 and 2; with buttons 220 wide that leaves
        // gaps of 40.
        br.setAnchoredPosition({static_cast<float>(i - 1) * 260.0f, 140});
        b->addComponent<Image>()->color = Color::hex(0xF4F1E8);
        b->addComponent<Button>();
        GameObject* bl = w.createObject("Text", &b->transform());
        auto& blr = rectTransformOf(*bl);
        blr.setAnchors({0, 0}, {1, 1});
        blr.setSizeDelta({0, 0});
        blr.setAnchoredPosition({0, 0});
        auto* bt = bl->addComponent<Text>();
        bt->text = buttons[i];
        bt->fontSize = 56;
        bt->color = Color::hex(0x3A3F4B);
    }
}

}  // namespace

void buildDemoScene(World& w) {
    const float c = kCellSize;
    // One mesh serves all the ground blocks, including the highlighted tile and the ghost, which
    // differ only in material.
    auto ground = std::make_shared<Mesh>(meshes::groundBlock());
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z) piece(w, "Ground", ground, {x * c, 0, z * c});
    piece(w, "Ground", ground, {0, c, 2 * c});
    piece(w, "Ground", ground, {3 * c, c, 0});
    piece(w, "Sand", std::make_shared<Mesh>(meshes::sandTile()), {3 * c, 0, c});
    piece(w, "Mechanism", std::make_shared<Mesh>(meshes::mechanismBlock()), {3 * c, 0, 2 * c});
    piece(w, "Garage", std::make_shared<Mesh>(meshes::garage()), {c, 0, 3 * c});
    auto chosen = std::make_shared<Material>("Choose_mat", "Highlight");
    chosen->setColor(Color::hex(0xFFF3B0));
    piece(w, "Ground", ground, {2 * c, 0, 3 * c}, chosen);
    piece(w, "Tree", std::make_shared<Mesh>(meshes::tree()), {0, c, 0});
    piece(w, "Stone", std::make_shared<Mesh>(meshes::stone()), {c, 1.5f + 1.2f, 0});
    piece(w, "Coin", std::make_shared<Mesh>(meshes::coin()), {2 * c, 1.5f + 1.0f, 2 * c})
        ->transform()
        .setEulerAngles({0, 30, 0});
    piece(w, "Gate", std::make_shared<Mesh>(meshes::gateArch()), {0, c + 1.5f, 2 * c});
    piece(w, "Portal", std::make_shared<Mesh>(meshes::portalRing()), {3 * c, c + 1.52f, 0}, lit(Color::hex(0xA58CFF)));
    auto ghost = lit(Color::hex(0x9AD0FF));
    // Safe to fade here because lit() made this material for the ghost alone.
    ghost->setFloat(material::kAlpha, 0.5f);
    piece(w, "Ghost", ground, {c, c, 3 * c}, ghost);

    // A ring of line about the chosen tile, so that the demo draws every kind of thing the renderer has.
    auto* ring = w.createObject("Ring")->addComponent<LineRenderer>();
    ring->loop = true;
    ring->width = 0.15f;
    ring->color = Color::hex(0xFFFFFF);
    ring->setPointCount(24);
    for (size_t i = 0; i < ring->pointCount(); ++i) {
        // Point i stands at i/24 of a turn, 15 degrees apart: point 0 at 0 degrees, point 23 at
        // 345. The start is not repeated, since loop closes the last gap.
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(ring->pointCount());
        ring->setPoint(i, {2 * c + 1.2f * std::cos(a), 1.56f, 3 * c + 1.2f * std::sin(a)});
    }

    GameObject* player = w.createObject("Player");
    player->setTag("Player");
    // Beside the raised block nearest the camera, which hides part of it: its silhouette shows.
    player->transform().setPosition({2 * c, 1.5f, 0});
    player->transform().setEulerAngles({0, 200, 0});
    GameObject* visual = piece(w, "Visual", std::make_shared<Mesh>(meshes::character()), {});
    visual->getComponent<MeshRenderer>()->silhouette = Color{0.3f, 0.85f, 1.0f, 0.75f};
    // With false the visual keeps its zero local position and so lands on the player, instead of
    // staying at the world's origin where piece() put it.
    visual->transform().setParent(&player->transform(), false);
    auto* anim = player->addComponent<Animator>();
    // The bob is given the child, so the player's own transform stays where it was placed.
    anim->setBobTarget(&visual->transform());
    anim->setBool("Move", true);

    addCamera(w);
    addHud(w);
}

}  // namespace sanshi
