// The level file reader. Every check names its entry; the first failure refuses the file.
#include "content/level_loader.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

namespace sanshi {
namespace {

using nlohmann::json;

// A refusal: the entry and what is wrong with it. Caught at the top; never leaves this file.
struct LevelError {
    std::string entry;
    std::string what;
};

[[noreturn]] void fail(std::string entry, std::string what) {
    throw LevelError{std::move(entry), std::move(what)};
}

std::string cellText(Cell c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
}

std::string pieceEntry(size_t i, const std::string& kind) {
    return "pieces[" + std::to_string(i) + "]" + (kind.empty() ? "" : " (" + kind + ")");
}

const std::map<std::string, PieceKind, std::less<>>& kinds() {
    static const std::map<std::string, PieceKind, std::less<>> k = {
        {"ground", PieceKind::Ground}, {"tree", PieceKind::Tree},     {"coin", PieceKind::Coin},
        {"gate", PieceKind::Gate},     {"stone", PieceKind::Stone},   {"portal", PieceKind::Portal},
        {"sand", PieceKind::Sand},     {"garage", PieceKind::Garage}, {"mechanism", PieceKind::Mechanism},
    };
    return k;
}

// Fields a piece of each kind may carry besides "kind" and "cell".
std::set<std::string> extraFields(PieceKind kind) {
    switch (kind) {
        case PieceKind::Portal:
            return {"id", "link"};
        case PieceKind::Garage:
            return {"mechanism"};
        case PieceKind::Mechanism:
            return {"id", "variant", "on"};
        default:
            return {};
    }
}

void checkFields(const json& obj, const std::set<std::string>& allowed, const std::string& entry) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (!allowed.count(it.key())) fail(entry, "unknown field \"" + it.key() + "\"");
}

const json& required(const json& obj, const char* field, const std::string& entry) {
    auto it = obj.find(field);
    if (it == obj.end()) fail(entry, std::string("missing field \"") + field + "\"");
    return *it;
}

std::string readString(const json& obj, const char* field, const std::string& entry) {
    const json& v = required(obj, field, entry);
    if (!v.is_string() || v.get_ref<const std::string&>().empty())
        fail(entry, std::string("\"") + field + "\" must be a non-empty text");
    return v.get<std::string>();
}

Cell readCell(const json& v, const std::string& entry) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
        !v[2].is_number_integer())
        fail(entry, "a cell must be three whole numbers [x, y, z]");
    const long long x = v[0].get<long long>(), y = v[1].get<long long>(), z = v[2].get<long long>();
    auto inXZ = [](long long a) { return a >= kMinCellXZ && a <= kMaxCellXZ; };
    if (!inXZ(x) || !inXZ(z) || y < kMinCellY || y > kMaxCellY)
        fail(entry, "cell [" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) +
                        "] is out of range (x and z " + std::to_string(kMinCellXZ) + ".." + std::to_string(kMaxCellXZ) +
                        ", y " + std::to_string(kMinCellY) + ".." + std::to_string(kMaxCellY) + ")");
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(z)};
}

void readMechanism(const json& obj, Piece& p, const std::string& entry) {
    p.id = readString(obj, "id", entry);
    if (auto it = obj.find("variant"); it != obj.end()) {
        if (!it->is_number_integer() || (it->get<long long>() != 1 && it->get<long long>() != 2))
            fail(entry, "\"variant\" must be 1 (appears when triggered) or 2 (goes when triggered)");
        p.variant = static_cast<int>(it->get<long long>());
    }
    // A bridge (variant 1) starts absent and a wall (variant 2) starts present, unless the file
    // says otherwise.
    p.on = p.variant == 2;
    if (auto it = obj.find("on"); it != obj.end()) {
        if (!it->is_boolean()) fail(entry, "\"on\" must be true or false");
        p.on = it->get<bool>();
    }
}

Piece readPiece(const json& obj, size_t index) {
    std::string entry = pieceEntry(index, "");
    if (!obj.is_object()) fail(entry, "a piece must be an object with \"kind\" and \"cell\"");
    const std::string kind = readString(obj, "kind", entry);
    auto k = kinds().find(kind);
    if (k == kinds().end()) fail(entry, "unknown kind \"" + kind + "\"");
    entry = pieceEntry(index, kind);
    Piece p;
    p.kind = k->second;
    std::set<std::string> allowed = extraFields(p.kind);
    allowed.insert({"kind", "cell"});
    checkFields(obj, allowed, entry);
    p.cell = readCell(required(obj, "cell", entry), entry);
    if (p.kind == PieceKind::Portal) {
        p.id = readString(obj, "id", entry);
        p.link = readString(obj, "link", entry);
    } else if (p.kind == PieceKind::Garage) {
        p.mechanism = readString(obj, "mechanism", entry);
    } else if (p.kind == PieceKind::Mechanism) {
        readMechanism(obj, p, entry);
    }
    return p;
}

CameraSetup readCamera(const json& v) {
    if (!v.is_object()) fail("camera", "must be an object with \"pivot\" and \"size\"");
    checkFields(v, {"pivot", "size"}, "camera");
    const json& pivot = required(v, "pivot", "camera");
    if (!pivot.is_array() || pivot.size() != 3 || !pivot[0].is_number() || !pivot[1].is_number() ||
        !pivot[2].is_number())
        fail("camera.pivot", "must be three numbers [x, y, z] in cells");
    const json& size = required(v, "size", "camera");
    if (!size.is_number() || size.get<double>() <= 0 || size.get<double>() > 100)
        fail("camera.size", "must be a number above 0 and at most 100");
    CameraSetup c;
    c.pivot = {pivot[0].get<float>(), pivot[1].get<float>(), pivot[2].get<float>()};
    c.orthographicSize = size.get<float>();
    return c;
}

std::vector<std::string> readTutorial(const json& v) {
    if (!v.is_array()) fail("tutorial", "must be a list of texts");
    std::vector<std::string> steps;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string() || v[i].get_ref<const std::string&>().empty())
            fail("tutorial[" + std::to_string(i) + "]", "must be a non-empty text");
        steps.push_back(v[i].get<std::string>());
    }
    return steps;
}

int cellKey(Cell c) {
    return ((c.x + 64) * 128 + c.y + 64) * 128 + c.z + 64;
}

// Checks between pieces: one piece per cell, links and mechanisms that exist, a character on
// a block, a gate for the coins.
void checkLevel(const LevelData& level) {
    std::map<int, size_t> byCell;
    for (size_t i = 0; i < level.pieces.size(); ++i) {
        const Piece& p = level.pieces[i];
        auto [it, fresh] = byCell.emplace(cellKey(p.cell), i);
        if (!fresh) {
            const Piece& other = level.pieces[it->second];
            const bool bothSolid = isSolid(p.kind) && isSolid(other.kind);
            fail(pieceEntry(i, kindName(p.kind)),
                 std::string(bothSolid ? "two solid pieces in cell " : "two pieces in cell ") + cellText(p.cell) +
                     " (the other is " + pieceEntry(it->second, kindName(other.kind)) + ")");
        }
    }
    std::map<std::string, size_t> ids;
    for (size_t i = 0; i < level.pieces.size(); ++i) {
        const Piece& p = level.pieces[i];
        if (p.id.empty()) continue;
        auto [it, fresh] = ids.emplace(p.id, i);
        if (!fresh)
            fail(pieceEntry(i, kindName(p.kind)), "id \"" + p.id + "\" is already used by " +
                                                      pieceEntry(it->second, kindName(level.pieces[it->second].kind)));
    }
    auto kindOf = [&](const std::string& id) -> const Piece* {
        auto it = ids.find(id);
        return it == ids.end() ? nullptr : &level.pieces[it->second];
    };
    for (size_t i = 0; i < level.pieces.size(); ++i) {
        const Piece& p = level.pieces[i];
        const std::string entry = pieceEntry(i, kindName(p.kind));
        if (p.kind == PieceKind::Portal) {
            const Piece* to = kindOf(p.link);
            if (!to || to->kind != PieceKind::Portal) fail(entry, "link \"" + p.link + "\" names no portal");
            if (to == &p) fail(entry, "link \"" + p.link + "\" names the portal itself");
        }
        if (p.kind == PieceKind::Garage) {
            const Piece* m = kindOf(p.mechanism);
            if (!m || m->kind != PieceKind::Mechanism)
                fail(entry, "mechanism \"" + p.mechanism + "\" names no mechanism");
        }
    }
    if (auto it = byCell.find(cellKey(level.player)); it != byCell.end())
        fail("player", "the start cell " + cellText(level.player) + " is taken by " +
                           pieceEntry(it->second, kindName(level.pieces[it->second].kind)));
    const Cell below{level.player.x, level.player.y - 1, level.player.z};
    auto under = byCell.find(cellKey(below));
    if (under == byCell.end() || !isWalkable(level.pieces[under->second].kind))
        fail("player", "no block to stand on under the start cell " + cellText(level.player));
    const size_t coins = level.piecesOf(PieceKind::Coin).size();
    if (coins > 0 && level.piecesOf(PieceKind::Gate).empty())
        fail("pieces", std::to_string(coins) + " coin(s) but no gate to open");
}

LevelData readLevel(const json& root) {
    if (!root.is_object()) fail("(file)", "a level must be a JSON object");
    checkFields(root, {"format", "title", "player", "camera", "pieces", "tutorial"}, "(file)");
    LevelData level;
    const json& format = required(root, "format", "(file)");
    if (!format.is_number_integer() || format.get<long long>() != kLevelFormat)
        fail("format",
             "unsupported format " + format.dump() + " (this game reads " + std::to_string(kLevelFormat) + ")");
    level.title = readString(root, "title", "(file)");
    auto player = root.find("player");
    if (player == root.end()) fail("player", "no character: the level needs a \"player\" start cell");
    level.player = readCell(*player, "player");
    level.camera = readCamera(required(root, "camera", "(file)"));
    const json& pieces = required(root, "pieces", "(file)");
    if (!pieces.is_array() || pieces.empty()) fail("pieces", "must be a non-empty list");
    for (size_t i = 0; i < pieces.size(); ++i) level.pieces.push_back(readPiece(pieces[i], i));
    if (auto t = root.find("tutorial"); t != root.end()) level.tutorial = readTutorial(*t);
    checkLevel(level);
    return level;
}

std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

LevelLoad refuse(std::string_view file, const std::string& entry, const std::string& what) {
    LevelLoad r;
    r.error = oneLine(std::string(file) + ": " + entry + ": " + what);
    return r;
}

}  // namespace

LevelLoad parseLevel(std::string_view text, std::string_view fileName) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        return refuse(fileName, "(file)", std::string("not valid JSON: ") + e.what());
    }
    try {
        LevelLoad r;
        r.level = readLevel(root);
        return r;
    } catch (const LevelError& e) {
        return refuse(fileName, e.entry, e.what);
    } catch (const std::exception& e) {
        // Any other failure of the reader (a value of an odd type) is still a refusal.
        return refuse(fileName, "(file)", e.what());
    }
}

LevelLoad loadLevelFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse(path, "(file)", "cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return refuse(path, "(file)", "cannot be read");
    return parseLevel(text.str(), path);
}

std::string levelFilePath(const std::string& contentDir, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "/levels/%02d.json", level);
    return contentDir + name;
}

}  // namespace sanshi
