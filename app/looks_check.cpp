// The look check: every shipped level drawn offscreen in the oblique view and each axis view it
// allows, and each piece that carries meaning measured against what it stands on, and each pair
// of looks a player must tell apart measured against each other, as seen with normal sight and
// with each colour-vision deficiency. A piece is measured where it is drawn: the level is drawn
// twice, with and without the piece, and the pixels that changed are the piece's.
//
//   sanshi-looks [--content DIR] [--level N] [--min DE] [--shots DIR] [--coin-colour RRGGBB]
//
// Prints one line per measure (the smallest difference of the four sights first) and exits 1
// when any is below the minimum (default 10). --shots writes each view, and the same as a protan
// player sees it. --coin-colour paints every coin one flat colour (to show the check failing).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/build_content.h"
#include "content/content_folder.h"
#include "content/scenes.h"
#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/render/colour_vision.h"
#include "engine/render/image_io.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/button.h"
#include "game/core/message_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/tap_feedback.h"
#include "game/ui/ui_manager.h"
#include "game/world/camera_controller.h"
#include "game/world/camera_framing.h"
#include "game/world/coin.h"
#include "game/world/garage.h"
#include "game/world/ground.h"
#include "game/world/mechanism.h"
#include "game/world/portal.h"
#include "game/world/sand.h"

namespace {

using eng::vision::Rgb8;
using eng::vision::Sight;

constexpr int kWidth = 360, kHeight = 640;  // the narrowest phone screen
constexpr float kDt = 1.0f / 60.0f;
constexpr int kWindow = 3;         // pixels each side of a sample point: a 7 x 7 window
constexpr int kChanged = 24;       // a channel step above this marks a pixel the piece drew
constexpr int kMinPixels = 6;      // fewer changed pixels in a window: the piece is hidden there
constexpr float kMinPortalPx = 4;  // a portal in a side view is at least this tall

struct Args {
    std::string content;
    int level = 0;  // 0: every shipped level
    double minimum = 10;
    std::string shots;
    std::optional<eng::Color> coinColour;
};

struct Picture {
    eng::Texture t;
    Rgb8 at(int x, int row) const {
        const size_t i = (static_cast<size_t>(row) * t.width + x) * 4;
        return {t.pixels[i], t.pixels[i + 1], t.pixels[i + 2]};
    }
    bool inside(int x, int row) const { return x >= 0 && row >= 0 && x < t.width && row < t.height; }
};

bool differs(Rgb8 a, Rgb8 b) {
    return std::abs(a.r - b.r) > kChanged || std::abs(a.g - b.g) > kChanged || std::abs(a.b - b.b) > kChanged;
}

Rgb8 median(std::vector<Rgb8> px) {
    auto channel = [&](auto get) {
        std::vector<int> v;
        for (const Rgb8& p : px) v.push_back(get(p));
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return static_cast<std::uint8_t>(v[v.size() / 2]);
    };
    return {channel([](Rgb8 p) { return p.r; }), channel([](Rgb8 p) { return p.g; }),
            channel([](Rgb8 p) { return p.b; })};
}

// The pixels `with` drew differently from `without` in a window round (x, row), or everywhere
// when `window` is negative: the piece's colour there and what lies behind it.
struct Patch {
    bool seen = false;
    Rgb8 piece, behind;
    int pixels = 0;
};
Patch changedPatch(const Picture& with, const Picture& without, int x0, int row0, int window) {
    std::vector<Rgb8> piece, behind;
    const int x1 = window < 0 ? 0 : x0 - window, x2 = window < 0 ? with.t.width - 1 : x0 + window;
    const int r1 = window < 0 ? 0 : row0 - window, r2 = window < 0 ? with.t.height - 1 : row0 + window;
    for (int row = r1; row <= r2; ++row)
        for (int x = x1; x <= x2; ++x)
            if (with.inside(x, row) && differs(with.at(x, row), without.at(x, row))) {
                piece.push_back(with.at(x, row));
                behind.push_back(without.at(x, row));
            }
    Patch p;
    p.pixels = static_cast<int>(piece.size());
    if (p.pixels < kMinPixels) return p;
    p.seen = true;
    p.piece = median(piece);
    p.behind = median(behind);
    return p;
}

struct Report {
    double minimum;
    int measures = 0, failures = 0;
    void add(int level, const std::string& view, const std::string& what, Rgb8 x, Rgb8 y) {
        double d[4], least = 1e9;
        for (size_t i = 0; i < 4; ++i)
            least = std::min(least, d[i] = eng::vision::seenDifference(eng::vision::kSights[i], x, y));
        ++measures;
        const bool ok = least >= minimum;
        failures += !ok;
        std::printf(
            "%s level %2d %-7s %-34s dE00 %5.1f  normal %5.1f protan %5.1f deutan %5.1f tritan %5.1f  #%02X%02X%02X "
            "#%02X%02X%02X\n",
            ok ? "ok  " : "FAIL", level, view.c_str(), what.c_str(), least, d[0], d[1], d[2], d[3], x.r, x.g, x.b, y.r,
            y.g, y.b);
    }
    void fail(int level, const std::string& view, const std::string& what) {
        ++measures;
        ++failures;
        std::printf("FAIL level %2d %-7s %s\n", level, view.c_str(), what.c_str());
    }
};

class LevelShots {
public:
    LevelShots(eng::World& world, eng::SdlPlatform& platform) : world_(world), platform_(platform) {}

    Picture draw() { return {platform_.capture(kWidth, kHeight)}; }
    // The picture with `renderers` switched off for the one draw.
    Picture without(const std::vector<eng::Renderer*>& renderers) {
        std::vector<bool> was;
        for (eng::Renderer* r : renderers) {
            was.push_back(r->enabled());
            r->setEnabled(false);
        }
        Picture p = draw();
        for (size_t i = 0; i < renderers.size(); ++i) renderers[i]->setEnabled(was[i]);
        return p;
    }
    // Where a world point is drawn: column and row from the top.
    std::pair<int, int> pixel(eng::Vec3 p) const {
        const eng::Camera* cam = eng::Camera::main(world_);
        const eng::Vec3 s = cam->worldToScreenPoint(p);
        return {static_cast<int>(std::floor(s.x)), kHeight - 1 - static_cast<int>(std::floor(s.y))};
    }

private:
    eng::World& world_;
    eng::SdlPlatform& platform_;
};

std::vector<eng::Renderer*> visuals(eng::GameObject& piece) {
    std::vector<eng::Renderer*> out;
    if (eng::Transform* mesh = piece.transform().find("Mesh"))
        if (auto* r = mesh->gameObject().getComponent<eng::MeshRenderer>()) out.push_back(r);
    return out;
}

eng::Vec3 meshCentre(eng::GameObject& piece) {
    eng::Transform* mesh = piece.transform().find("Mesh");
    return mesh ? mesh->position() : piece.transform().position();
}

// The face of a block the view shows best, as its outward normal (see the tap feedback).
eng::Vec3 facing(sanshi::CameraLook view) {
    switch (view) {
        case sanshi::CameraLook::Right:
            return {1, 0, 0};
        case sanshi::CameraLook::Forward:
            return {0, 0, -1};
        default:
            return {0, 1, 0};
    }
}

std::string viewName(sanshi::CameraLook view) {
    switch (view) {
        case sanshi::CameraLook::Right:
            return "right";
        case sanshi::CameraLook::Top:
            return "top";
        case sanshi::CameraLook::Forward:
            return "forward";
        default:
            return "oblique";
    }
}

template <class T>
std::vector<eng::GameObject*> piecesOf(eng::World& world, bool includeInactive = false) {
    std::vector<eng::GameObject*> out;
    for (T* c : world.findObjectsOfType<T>(includeInactive)) out.push_back(&c->gameObject());
    return out;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

class ViewCheck {
public:
    ViewCheck(eng::World& world, LevelShots& shots, Report& report, int level, sanshi::CameraLook view)
        : world_(world), shots_(shots), report_(report), level_(level), view_(view), name_(viewName(view)) {}

    void run() {
        base_ = shots_.draw();
        coins();
        sand();
        portals();
        mechanisms();
        links();
    }

    const Picture& base() const { return base_; }

private:
    // A piece against what lies behind it where it is drawn.
    std::optional<Patch> pieceAgainstBehind(eng::GameObject& piece, eng::Vec3 at, const std::string& what) {
        const Picture hidden = shots_.without(visuals(piece));
        const auto [x, row] = shots_.pixel(at);
        Patch p = changedPatch(base_, hidden, x, row, kWindow);
        if (!p.seen) return std::nullopt;
        report_.add(level_, name_, what, p.piece, p.behind);
        return p;
    }

    // The colour a block's shown face is drawn in at its centre, when it shows there.
    std::optional<Rgb8> faceColour(eng::GameObject& block) {
        const Picture hidden = shots_.without(visuals(block));
        const auto [x, row] = shots_.pixel(block.transform().position() + facing(view_) * 1.5f);
        Patch p = changedPatch(base_, hidden, x, row, kWindow);
        return p.seen ? std::optional<Rgb8>(p.piece) : std::nullopt;
    }

    // A coin is drawn in two tones, a pale face in a dark band: it stands apart when either its
    // darker or its lighter half does (the band outlines it on light ground, the face on dark).
    void coins() {
        for (eng::GameObject* c : piecesOf<sanshi::Coin>(world_)) {
            const Picture hidden = shots_.without(visuals(*c));
            std::vector<std::pair<Rgb8, Rgb8>> px;
            for (int row = 0; row < base_.t.height; ++row)
                for (int x = 0; x < base_.t.width; ++x)
                    if (differs(base_.at(x, row), hidden.at(x, row)))
                        px.push_back({base_.at(x, row), hidden.at(x, row)});
            if (static_cast<int>(px.size()) < 2 * kMinPixels) continue;
            auto light = [](Rgb8 c) { return 2 * c.r + 5 * c.g + c.b; };
            std::sort(px.begin(), px.end(), [&](auto& a, auto& b) { return light(a.first) < light(b.first); });
            const size_t half = px.size() / 2;
            auto tone = [&](size_t from, size_t to) {
                std::vector<Rgb8> piece, behind;
                for (size_t i = from; i < to; ++i) {
                    piece.push_back(px[i].first);
                    behind.push_back(px[i].second);
                }
                return std::pair{median(piece), median(behind)};
            };
            const auto dark = tone(0, half), pale = tone(half, px.size());
            auto least = [](const std::pair<Rgb8, Rgb8>& t) {
                double d = 1e9;
                for (Sight s : eng::vision::kSights) d = std::min(d, eng::vision::seenDifference(s, t.first, t.second));
                return d;
            };
            if (least(dark) >= least(pale))
                report_.add(level_, name_, "coin (band) / behind", dark.first, dark.second);
            else
                report_.add(level_, name_, "coin (face) / behind", pale.first, pale.second);
        }
    }

    std::vector<eng::GameObject*> grounds() {
        std::vector<eng::GameObject*> out;
        for (eng::GameObject* g : piecesOf<sanshi::Ground>(world_))
            if (startsWith(g->name(), "ground ")) out.push_back(g);
        return out;
    }

    void sand() {
        const std::vector<eng::GameObject*> ground = grounds();
        for (eng::GameObject* s : piecesOf<sanshi::Sand>(world_)) {
            const std::optional<Rgb8> sandFace = faceColour(*s);
            if (!sandFace) continue;
            // The nearest block of grass whose face shows.
            std::vector<eng::GameObject*> byDistance = ground;
            const eng::Vec3 at = s->transform().position();
            std::sort(byDistance.begin(), byDistance.end(), [&](auto* a, auto* b) {
                return eng::distance(a->transform().position(), at) < eng::distance(b->transform().position(), at);
            });
            for (eng::GameObject* g : byDistance)
                if (const std::optional<Rgb8> grass = faceColour(*g)) {
                    report_.add(level_, name_, "sand / grass", *sandFace, *grass);
                    break;
                }
        }
    }

    void portals() {
        for (sanshi::Portal* portal : world_.findObjectsOfType<sanshi::Portal>()) {
            eng::GameObject& o = portal->gameObject();
            const eng::Vec3 centre = meshCentre(o);
            if (!pieceAgainstBehind(o, centre, "portal / behind")) continue;
            if (view_ == sanshi::CameraLook::Right || view_ == sanshi::CameraLook::Forward) portalHeight(o, centre);
            usableAgainstUnusable(*portal, centre);
        }
    }

    // How tall the portal is drawn where it lies edge on.
    void portalHeight(eng::GameObject& portal, eng::Vec3 centre) {
        const Picture hidden = shots_.without(visuals(portal));
        const auto [x, row] = shots_.pixel(centre);
        int rows = 0;
        for (int r = row - 20; r <= row + 20; ++r)
            if (base_.inside(x, r) && differs(base_.at(x, r), hidden.at(x, r))) ++rows;
        if (rows < kMinPortalPx)
            report_.fail(level_, name_, "portal drawn " + std::to_string(rows) + " px tall (under 4)");
        else
            std::printf("ok   level %2d %-7s portal drawn %d px tall\n", level_, name_.c_str(), rows);
    }

    // The same portal drawn while its link is switched off: it cannot start a passage.
    void usableAgainstUnusable(sanshi::Portal& portal, eng::Vec3 centre) {
        sanshi::Portal* link = portal.linkPortal.get();
        if (!link || !portal.UsableNow()) return;
        link->gameObject().setActive(false);
        world_.step(kDt);
        const Picture unusable = shots_.draw();
        link->gameObject().setActive(true);
        world_.step(kDt);
        const auto [x, row] = shots_.pixel(centre);
        Patch p = changedPatch(base_, unusable, x, row, kWindow);
        if (!p.seen)
            report_.fail(level_, name_, "portal drawn alike usable and not");
        else
            report_.add(level_, name_, "portal usable / unusable", p.piece, p.behind);
    }

    void mechanisms() {
        const std::vector<eng::GameObject*> ground = grounds();
        for (eng::GameObject* m : piecesOf<sanshi::Mechanism>(world_)) {
            std::vector<eng::Renderer*> r = visuals(*m);
            if (r.empty()) continue;
            if (r[0]->material().getFloat(eng::material::kDissolve) > 0.5f) {
                awayDashes(*m);
                continue;
            }
            if (!pieceAgainstBehind(*m, m->transform().position() + facing(view_) * 1.5f, "mechanism / behind"))
                continue;
            if (view_ == sanshi::CameraLook::Orig) continue;
            // In an axis view a mechanism must read apart from the plane it seems to lie in.
            const std::optional<Rgb8> face = faceColour(*m);
            if (!face) continue;
            for (eng::GameObject* g : ground)
                if (const std::optional<Rgb8> grass = faceColour(*g)) {
                    report_.add(level_, name_, "mechanism / plane", *face, *grass);
                    break;
                }
        }
    }

    // An away mechanism that will appear shows where by its dashed outline.
    void awayDashes(eng::GameObject& mechanism) {
        eng::Transform* dashes = mechanism.transform().find("Outline");
        if (!dashes || !dashes->gameObject().activeInHierarchy()) return;
        auto* r = dashes->gameObject().getComponent<eng::MeshRenderer>();
        if (!r) return;
        const Picture hidden = shots_.without({r});
        const Patch p = changedPatch(base_, hidden, 0, 0, -1);
        if (p.seen) report_.add(level_, name_, "mechanism away (dashes) / behind", p.piece, p.behind);
    }

    // Pieces of two different links must not look alike: their symbols' colours are compared.
    void links() {
        std::vector<std::pair<eng::GameObject*, eng::GameObject*>> garages;
        for (sanshi::Garage* g : world_.findObjectsOfType<sanshi::Garage>())
            if (g->mechanism) garages.push_back({&g->gameObject(), &g->mechanism->gameObject()});
        for (size_t i = 0; i < garages.size(); ++i)
            for (size_t j = i + 1; j < garages.size(); ++j) linkPair("garage", *garages[i].first, *garages[j].first);
        std::vector<sanshi::Portal*> portals = world_.findObjectsOfType<sanshi::Portal>();
        for (size_t i = 0; i < portals.size(); ++i)
            for (size_t j = i + 1; j < portals.size(); ++j) {
                sanshi::Portal* a = portals[i];
                sanshi::Portal* b = portals[j];
                if (a->linkPortal.get() == b || b->linkPortal.get() == a) continue;
                linkPair("portal", a->gameObject(), b->gameObject());
            }
    }

    // The link symbols of two pieces (the "Link" child each carries), where both show.
    void linkPair(const char* kind, eng::GameObject& a, eng::GameObject& b) {
        const std::optional<Patch> pa = symbol(a), pb = symbol(b);
        if (!pa || !pb) return;
        report_.add(level_, name_, std::string(kind) + " link / other link", pa->piece, pb->piece);
    }

    std::optional<Patch> symbol(eng::GameObject& piece) {
        eng::Transform* link = piece.transform().find("Link");
        if (eng::Transform* mesh = piece.transform().find("Mesh"); !link && mesh) link = mesh->find("Link");
        if (!link) return std::nullopt;
        std::vector<eng::Renderer*> rs;
        for (auto* r : link->gameObject().getComponentsInChildren<eng::MeshRenderer>()) rs.push_back(r);
        const Picture hidden = shots_.without(rs);
        Patch p = changedPatch(base_, hidden, 0, 0, -1);
        // Only the pixels near this piece: the whole picture changed only there.
        return p.seen ? std::optional<Patch>(p) : std::nullopt;
    }

    eng::World& world_;
    LevelShots& shots_;
    Report& report_;
    int level_;
    sanshi::CameraLook view_;
    std::string name_;
    Picture base_;
};

// A tap on the block the character stands on, answered (ring) or refused (the character cannot
// walk): both marks against the ground and against each other.
void tapMarks(eng::World& world, LevelShots& shots, Report& report, int level, const std::string& shotsDir) {
    auto* feedback = world.findObjectOfType<sanshi::TapFeedback>();
    auto* player = world.findObjectOfType<sanshi::PlayerController>();
    if (!feedback || !player) return;
    std::vector<eng::Renderer*> marks;
    for (auto* r : feedback->gameObject().getComponentsInChildren<eng::MeshRenderer>(true)) marks.push_back(r);
    std::vector<eng::GameObject*> ground = piecesOf<sanshi::Ground>(world);
    const eng::Vec3 feet = player->transform().position();
    std::sort(ground.begin(), ground.end(), [&](auto* a, auto* b) {
        return eng::distance(a->transform().position(), feet) < eng::distance(b->transform().position(), feet);
    });
    // Tapped in turn from the nearest until one is answered (or refused, as asked).
    auto show = [&](bool refused) -> std::optional<Patch> {
        if (refused) player->SetNavEnable(false);
        std::optional<Patch> shown;
        const eng::Vec3 spots[] = {
            {0, 1.5f, 0}, {0.9f, 1.5f, -0.9f}, {-0.9f, 1.5f, -0.9f}, {0.9f, 1.5f, 0.9f}, {-0.9f, 1.5f, 0.9f}};
        for (size_t k = 0; k < ground.size() && k < 12 && !shown; ++k)
            for (const eng::Vec3& spot : spots) {
                if (shown) break;
                const auto [x, row] = shots.pixel(ground[k]->transform().position() + spot);
                world.system<eng::Input>().tap({static_cast<float>(x), static_cast<float>(kHeight - 1 - row)});
                for (int i = 0; i < 3; ++i) world.step(kDt);
                if (feedback->LastTapped() == ground[k] && feedback->LastRefused() == refused) {
                    const Picture with = shots.draw(), without = shots.without(marks);
                    Patch p = changedPatch(with, without, 0, 0, -1);
                    if (p.seen) shown = p;
                    if (p.seen && !shotsDir.empty())
                        eng::writePng(shotsDir + "/level" + std::to_string(level) +
                                          (refused ? "-tap-refused" : "-tap-answered") + ".png",
                                      with.t);
                }
                for (int i = 0; i < 40; ++i) world.step(kDt);
            }
        if (refused) player->SetNavEnable(true);
        return shown;
    };
    const std::optional<Patch> accepted = show(false), refused = show(true);
    if (!accepted || !refused) {
        report.fail(level, "oblique", "tap marks not drawn");
        return;
    }
    report.add(level, "oblique", "accepted tap / ground", accepted->piece, accepted->behind);
    report.add(level, "oblique", "refused tap / ground", refused->piece, refused->behind);
    report.add(level, "oblique", "refused tap / accepted tap", refused->piece, accepted->piece);
}

eng::Texture asSeen(const eng::Texture& t, Sight sight) {
    eng::Texture out = t;
    for (size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
        const Rgb8 c = eng::vision::toSrgb(
            eng::vision::simulate(sight, eng::vision::toLinear({out.pixels[i], out.pixels[i + 1], out.pixels[i + 2]})));
        out.pixels[i] = c.r;
        out.pixels[i + 1] = c.g;
        out.pixels[i + 2] = c.b;
    }
    return out;
}

void paintCoins(eng::World& world, eng::Color colour) {
    for (eng::GameObject* c : piecesOf<sanshi::Coin>(world))
        for (eng::Renderer* r : visuals(*c)) {
            auto* mr = static_cast<eng::MeshRenderer*>(r);
            eng::Mesh flat = *mr->mesh;
            for (eng::Color& v : flat.colors) v = eng::Color(colour.r, colour.g, colour.b, v.a);
            flat.version++;
            mr->mesh = std::make_shared<const eng::Mesh>(std::move(flat));
            mr->material().setColor(eng::Color::white());
        }
}

bool openLevel(eng::World& world, const std::string& content, int level, const std::string& dataDir) {
    sanshi::StartOptions start;
    start.contentDir = content;
    start.level = level;
    start.dataDir = dataDir;
    start.consentGiven = true;  // a check, not a player: no consent to ask
    world.app().setDataPath(dataDir);
    world.setBuildList(sanshi::buildList(start));
    world.loadSceneNow(0);
    int settled = 0;
    for (int i = 0; i < 1200 && settled < 90; ++i) {
        world.step(kDt);
        settled += world.activeSceneIndex() == level + 1;
    }
    return settled >= 90;
}

// Framed for the picture's own shape with the HUD out of the way, as the hint pictures are.
void frameAlone(eng::World& world) {
    if (eng::GameObject* hud = world.findWithTag("MainUI")) hud->setActive(false);
    world.app().setScreenSize(kWidth, kHeight);
    if (eng::Camera* cam = eng::Camera::main(world))
        if (auto* framing = cam->gameObject().getComponent<sanshi::CameraFraming>()) framing->Apply();
}

bool viewAllowed(eng::World& world, sanshi::CameraLook view) {
    auto* hud = world.findObjectOfType<sanshi::UImanager>(true);
    if (!hud) return false;
    eng::Ref<eng::Button>& b = view == sanshi::CameraLook::Right ? hud->button_right
                               : view == sanshi::CameraLook::Top ? hud->button_top
                                                                 : hud->button_forward;
    return b && b->gameObject().activeInHierarchy() && b->interactable();
}

void turn(eng::World& world, std::string_view key) {
    sanshi::MessageManager::Run(key);
    for (int i = 0; i < 80; ++i) world.step(kDt);
    frameAlone(world);
}

int checkLevel(const Args& args, int level, Report& report) {
    const std::string data =
        (std::filesystem::temp_directory_path() / ("sanshi-looks-" + std::to_string(level))).string();
    std::filesystem::remove_all(data);
    eng::World world;
    eng::SdlPlatform platform(world);
    eng::PlatformOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.mute = true;
    options.noLimit = true;
    if (!platform.open(options)) return 1;
    platform.setFont(sanshi::loadBuiltFont(args.content));
    if (!openLevel(world, args.content, level, data)) {
        report.fail(level, "-", "level did not open");
        return 1;
    }
    if (args.coinColour) paintCoins(world, *args.coinColour);
    // Which axis views the HUD offers, read before the HUD is put away.
    struct View {
        sanshi::CameraLook look;
        std::string_view key;
    };
    std::vector<View> views = {{sanshi::CameraLook::Orig, {}}};
    for (View v : {View{sanshi::CameraLook::Right, sanshi::MsgKey::ClickRight},
                   View{sanshi::CameraLook::Top, sanshi::MsgKey::ClickUp},
                   View{sanshi::CameraLook::Forward, sanshi::MsgKey::ClickForward}})
        if (viewAllowed(world, v.look)) views.push_back(v);
    frameAlone(world);
    LevelShots shots(world, platform);
    for (const View& v : views) {
        if (!v.key.empty()) turn(world, v.key);
        ViewCheck check(world, shots, report, level, v.look);
        check.run();
        if (!args.shots.empty()) {
            const std::string stem = args.shots + "/level" + std::to_string(level) + "-" + viewName(v.look);
            eng::writePng(stem + ".png", check.base().t);
            eng::writePng(stem + "-protan.png", asSeen(check.base().t, Sight::Protan));
        }
        if (!v.key.empty()) turn(world, sanshi::MsgKey::ClickOrig);
    }
    // Last: the tapped block stays chosen (lit) afterwards.
    tapMarks(world, shots, report, level, args.shots);
    std::filesystem::remove_all(data);
    return 0;
}

std::optional<eng::Color> parseHex(const std::string& s) {
    if (s.size() != 6 || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
    return eng::Color::hex(static_cast<std::uint32_t>(std::stoul(s, nullptr, 16)));
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--content" && v)
            args.content = argv[++i];
        else if (a == "--level" && v)
            args.level = std::atoi(argv[++i]);
        else if (a == "--min" && v)
            args.minimum = std::atof(argv[++i]);
        else if (a == "--shots" && v)
            args.shots = argv[++i];
        else if (a == "--coin-colour" && v && (args.coinColour = parseHex(argv[++i])))
            continue;
        else {
            std::fprintf(
                stderr,
                "usage: sanshi-looks [--content DIR] [--level N] [--min DE] [--shots DIR] [--coin-colour RRGGBB]\n");
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const sanshi::ContentFolder content = sanshi::findContentFolder(args.content, eng::executablePath(argv[0]));
    if (!content) {
        std::fprintf(stderr, "sanshi-looks: %s\n", content.problem.c_str());
        return 1;
    }
    args.content = content.dir;
    if (!args.shots.empty()) std::filesystem::create_directories(args.shots);
    sanshi::makeGameSounds(sanshi::SoundMaking::OnFirstUse);
    Report report{args.minimum};
    const int last = sanshi::shippedLevelCount(args.content);
    int trouble = 0;
    for (int level = args.level ? args.level : 1; level <= (args.level ? args.level : last); ++level)
        trouble |= checkLevel(args, level, report);
    std::printf("%d measures, %d below dE00 %.0f\n", report.measures, report.failures, args.minimum);
    return trouble || report.failures ? 1 : 0;
}
