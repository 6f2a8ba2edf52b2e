// The level file reader. Every check names its entry; the first failure refuses the file.
#include "content/level_loader.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "content/level_text.h"
#include "content/piece_kinds.h"
#include "engine/app/app.h"

namespace sanshi {
namespace {

using nlohmann::json;

// A refusal: the entry and what is wrong with it. Caught at the top; never leaves this file.
struct LevelError {
    std::string entry;
    std::string what;
};

// Never returns, so callers use a value right after its check without an else branch. The throw
// unwinds to parseLevel, which turns it into a refusal.
[[noreturn]] void fail(std::string entry, std::string what) {
    throw LevelError{std::move(entry), std::move(what)};
}

constexpr int kMaxPar = 999;
// Both ends of each range are cells, hence the + 1. The first factor is already size_t, so the
// product is not computed in int.
constexpr size_t kGridCells =
    size_t(kMaxCellXZ - kMinCellXZ + 1) * size_t(kMaxCellXZ - kMinCellXZ + 1) * size_t(kMaxCellY - kMinCellY + 1);

// Whether `v` is a whole number in lo..hi, decided before any conversion: a value past the
// largest signed 64-bit number must not wrap into range.
bool wholeIn(const json& v, long long lo, long long hi) {
    if (v.is_number_unsigned()) {
        // The reader stores every non-negative whole number as unsigned: the lower bound holds too.
        const std::uint64_t u = v.get<std::uint64_t>();
        // The signs of the bounds are tested before the casts, since a negative bound cast to
        // unsigned becomes huge. For -5..5, the value 18446744073709551615 is compared as it
        // stands and refused; read as signed it would be -1 and pass.
        return hi >= 0 && u <= static_cast<std::uint64_t>(hi) && (lo <= 0 || u >= static_cast<std::uint64_t>(lo));
    }
    // A number held as a float is refused here even when its value is whole, such as 3.0.
    if (!v.is_number_integer()) return false;
    const std::int64_t n = v.get<std::int64_t>();
    return n >= lo && n <= hi;
}

// Both ends are included. The type is tested first because get<double>() throws on a text or a
// list, and that error would not name the entry.
bool numberIn(const json& v, double lo, double hi) {
    return v.is_number() && v.get<double>() >= lo && v.get<double>() <= hi;
}

// A value named in a message: numbers as written, texts cut short, anything else by its type.
std::string describe(const json& v) {
    if (v.is_number()) return v.dump();
    if (v.is_string()) return quotedText(v.get_ref<const std::string&>());
    return std::string("(") + v.type_name() + ")";
}

std::string cellText(Cell c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
}

// The index counts from 0. `kind` is empty until the piece's kind is known: "pieces[3]" first,
// "pieces[3] (name)" later.
std::string pieceEntry(size_t i, const std::string& kind) {
    return "pieces[" + std::to_string(i) + "]" + (kind.empty() ? "" : " (" + kind + ")");
}

// `obj` must already be known to be an object: key() throws on the iterator of a list. The callers
// test that first.
void checkFields(const json& obj, const std::set<std::string>& allowed, const std::string& entry) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (!allowed.count(it.key())) fail(entry, "unknown field " + quotedText(it.key()));
}

// The reference points into `obj`, so it is good only while the parsed document lives.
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
    // The types are checked before the ranges so that each mistake gets its own message; a
    // fraction such as 1.5 stops here.
    if (!v.is_array() || v.size() != 3 || !v[0].is_number_integer() || !v[1].is_number_integer() ||
        !v[2].is_number_integer())
        fail(entry, "a cell must be three whole numbers [x, y, z]");
    // wholeIn decides on the full-width value, so the conversions to int below cannot cut a large
    // number down to one that looks valid.
    if (!wholeIn(v[0], kMinCellXZ, kMaxCellXZ) || !wholeIn(v[1], kMinCellY, kMaxCellY) ||
        !wholeIn(v[2], kMinCellXZ, kMaxCellXZ))
        fail(entry, "cell [" + v[0].dump() + ", " + v[1].dump() + ", " + v[2].dump() + "] is out of range (x and z " +
                        std::to_string(kMinCellXZ) + ".." + std::to_string(kMaxCellXZ) + ", y " +
                        std::to_string(kMinCellY) + ".." + std::to_string(kMaxCellY) + ")");
    return {v[0].get<int>(), v[1].get<int>(), v[2].get<int>()};
}

// A piece's own fields as its kind's reader asks for them.
class JsonPieceFields final : public PieceFields {
public:
    JsonPieceFields(const json& obj, const std::string& entry) : obj_(obj), entry_(entry) {}

    std::string text(const char* field) const override { return readString(obj_, field, entry_); }

    // An absent field gives nullopt, which lets the kind's reader tell it from a written value;
    // one that is present but wrong refuses the file with the reader's own `refusal`.
    std::optional<int> whole(const char* field, int lo, int hi, const char* refusal) const override {
        auto it = obj_.find(field);
        if (it == obj_.end()) return std::nullopt;
        if (!wholeIn(*it, lo, hi)) fail(entry_, refusal);
        return it->get<int>();
    }

    // Only a JSON true or false passes; 0, 1 and "true" are refused.
    std::optional<bool> flag(const char* field) const override {
        auto it = obj_.find(field);
        if (it == obj_.end()) return std::nullopt;
        if (!it->is_boolean()) fail(entry_, std::string("\"") + field + "\" must be true or false");
        return it->get<bool>();
    }

private:
    // Both references are borrowed from readPiece, which passes this object as a temporary: it
    // must not be kept past the readFields call.
    const json& obj_;
    const std::string& entry_;
};

Piece readPiece(const json& obj, size_t index) {
    std::string entry = pieceEntry(index, "");
    if (!obj.is_object()) fail(entry, "a piece must be an object with \"kind\" and \"cell\"");
    // The kind is read before anything else because its row decides which other fields the piece
    // may have.
    const std::string kind = readString(obj, "kind", entry);
    const PieceKindRow* k = pieceKindNamed(kind);
    if (!k) fail(entry, "unknown kind " + quotedText(kind));
    // From here on messages name the kind too. The string must outlive the JsonPieceFields below,
    // which refers to it.
    entry = pieceEntry(index, kind);
    Piece p;
    p.kind = k->kind;
    // The kind's own fields plus the two that all pieces share. A field that belongs to another
    // kind is therefore refused as unknown, not ignored.
    std::set<std::string> allowed(k->fields.begin(), k->fields.end());
    allowed.insert({"kind", "cell"});
    checkFields(obj, allowed, entry);
    p.cell = readCell(required(obj, "cell", entry), entry);
    // A kind may have no reader; its piece then keeps the defaults of Piece.
    if (k->readFields) k->readFields(JsonPieceFields(obj, entry), p);
    return p;
}

CameraSetup readCamera(const json& v) {
    if (!v.is_object()) fail("camera", "must be an object with \"pivot\" and \"size\"");
    checkFields(v, {"pivot", "size"}, "camera");
    const json& pivot = required(v, "pivot", "camera");
    // The camera turns about a point of the grid; one far outside it shows an empty screen.
    if (!pivot.is_array() || pivot.size() != 3 || !numberIn(pivot[0], kMinCellXZ, kMaxCellXZ) ||
        !numberIn(pivot[1], kMinCellY, kMaxCellY) || !numberIn(pivot[2], kMinCellXZ, kMaxCellXZ))
        fail("camera.pivot", "must be three numbers [x, y, z] in cells, x and z " + std::to_string(kMinCellXZ) + ".." +
                                 std::to_string(kMaxCellXZ) + ", y " + std::to_string(kMinCellY) + ".." +
                                 std::to_string(kMaxCellY));
    const json& size = required(v, "size", "camera");
    // Below one world unit a level shows a fraction of one block; 1e-300 is 0 as a float.
    if (!numberIn(size, 1, 100)) fail("camera.size", "must be a number from 1 to 100 (world units)");
    CameraSetup c;
    c.pivot = {pivot[0].get<float>(), pivot[1].get<float>(), pivot[2].get<float>()};
    c.orthographicSize = size.get<float>();
    return c;
}

// A text the HUD shows: at most `maxChars` characters, and one paragraph, since the HUD wraps it
// to the screen itself (a line break of the file's own would stack lines the layout never sized).
void checkShownText(const std::string& text, size_t maxChars, const std::string& entry, const char* fits) {
    if (utf8Length(text) > maxChars)
        fail(entry, "longer than " + std::to_string(maxChars) + " characters (" + fits + " on the narrowest phone)");
    // The cast matters where char is signed: the bytes of a Chinese character are 0x80 or more,
    // would turn negative there and be taken for control characters.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            fail(entry, "holds a line break or control character; the HUD wraps the text itself");
}

std::vector<std::string> readTutorial(const json& v) {
    if (!v.is_array()) fail("tutorial", "must be a list of texts");
    // The count is checked before the texts are read. An empty list passes and gives the same
    // result as leaving the field out.
    if (v.size() > kMaxTutorialSteps)
        fail("tutorial", std::to_string(v.size()) + " steps, more than the " + std::to_string(kMaxTutorialSteps) +
                             " a level shows (the first until the gate opens, then the second)");
    std::vector<std::string> steps;
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string entry = "tutorial[" + std::to_string(i) + "]";
        if (!v[i].is_string() || v[i].get_ref<const std::string&>().empty()) fail(entry, "must be a non-empty text");
        checkShownText(v[i].get_ref<const std::string&>(), kMaxStepChars, entry, "two lines");
        steps.push_back(v[i].get<std::string>());
    }
    return steps;
}

// Packs a cell into one int, 128 values per coordinate: (1, 0, 2) gives (65 * 128 + 64) * 128 + 66
// = 1073218. Keys are distinct while y and z stay in -64..63; beyond that, two cells could share
// one.
int cellKey(Cell c) {
    return ((c.x + 64) * 128 + c.y + 64) * 128 + c.z + 64;
}

// Checks between pieces: one piece per cell, links and mechanisms that exist, a character on
// a block, a gate for the coins.
void checkLevel(const LevelData& level) {
    // From cell key to index in `pieces`. The loop below fills it, and the player checks further
    // down look cells up in it.
    std::map<int, size_t> byCell;
    for (size_t i = 0; i < level.pieces.size(); ++i) {
        const Piece& p = level.pieces[i];
        // emplace leaves an existing entry alone, so on a clash `it` leads to the earlier piece.
        // The refusal names the later one and adds the earlier in brackets.
        auto [it, fresh] = byCell.emplace(cellKey(p.cell), i);
        if (!fresh) {
            const Piece& other = level.pieces[it->second];
            const bool bothSolid = isSolid(p.kind) && isSolid(other.kind);
            fail(pieceEntry(i, kindName(p.kind)),
                 std::string(bothSolid ? "two solid pieces in cell " : "two pieces in cell ") + cellText(p.cell) +
                     " (the other is " + pieceEntry(it->second, kindName(other.kind)) + ")");
        }
    }
    // One set of names for the whole level: two pieces of different kinds cannot share an id
    // either. It is filled before links are followed, so a link may name a piece that comes later
    // in the file.
    std::map<std::string, size_t> ids;
    for (size_t i = 0; i < level.pieces.size(); ++i) {
        const Piece& p = level.pieces[i];
        if (p.id.empty()) continue;
        auto [it, fresh] = ids.emplace(p.id, i);
        if (!fresh)
            fail(pieceEntry(i, kindName(p.kind)), "id " + quotedText(p.id) + " is already used by " +
                                                      pieceEntry(it->second, kindName(level.pieces[it->second].kind)));
    }
    auto kindOf = [&](const std::string& id) -> const Piece* {
        auto it = ids.find(id);
        return it == ids.end() ? nullptr : &level.pieces[it->second];
    };
    for (size_t i = 0; i < level.pieces.size(); ++i) {
        const Piece& p = level.pieces[i];
        const std::string entry = pieceEntry(i, kindName(p.kind));
        // The kind's row says which member of Piece holds the link, as a pointer to member, and
        // which kind it must lead to. This loop thus needs no case per kind.
        const PieceLink& link = pieceKind(p.kind).link;
        if (!link.field) continue;
        const std::string& id = p.*link.id;
        const Piece* to = kindOf(id);
        if (!to || to->kind != link.to)
            fail(entry, std::string(link.field) + " " + quotedText(id) + " names no " + kindName(link.to));
        // Comparing addresses works because both point into level.pieces. Only a kind that links
        // to its own kind gets this far: a portal "a" whose link is "a" passes the test above and
        // is refused here.
        if (to == &p) fail(entry, std::string(link.field) + " " + quotedText(id) + " names the " + kindName(p.kind) + " itself");
    }
    // The start cell must be empty, even of pieces that are not solid.
    if (auto it = byCell.find(cellKey(level.player)); it != byCell.end())
        fail("player", "the start cell " + cellText(level.player) + " is taken by " +
                           pieceEntry(it->second, kindName(level.pieces[it->second].kind)));
    // A character starting in (2, 1, 0) needs a walkable piece in (2, 0, 0).
    const Cell below{level.player.x, level.player.y - 1, level.player.z};
    auto under = byCell.find(cellKey(below));
    if (under == byCell.end() || !isWalkable(level.pieces[under->second].kind))
        fail("player", "no block to stand on under the start cell " + cellText(level.player));
    // A gate without coins is accepted; coins without a gate are not.
    const size_t coins = level.piecesOf(PieceKind::Coin).size();
    if (coins > 0 && level.piecesOf(PieceKind::Gate).empty())
        fail("pieces", std::to_string(coins) + " coin(s) but no gate to open");
}

LevelData readLevel(const json& root) {
    if (!root.is_object()) fail("(file)", "a level must be a JSON object");
    checkFields(root, {"format", "title", "player", "camera", "pieces", "tutorial", "par"}, "(file)");
    LevelData level;
    const json& format = required(root, "format", "(file)");
    // Equal bounds accept exactly one value, and a format written as a text or fraction is
    // refused, not converted.
    if (!wholeIn(format, kLevelFormat, kLevelFormat))
        fail("format",
             "unsupported format " + describe(format) + " (this game reads " + std::to_string(kLevelFormat) + ")");
    level.title = readString(root, "title", "(file)");
    checkShownText(level.title, kMaxTitleChars, "title", "one line");
    auto player = root.find("player");
    if (player == root.end()) fail("player", "no character: the level needs a \"player\" start cell");
    level.player = readCell(*player, "player");
    level.camera = readCamera(required(root, "camera", "(file)"));
    const json& pieces = required(root, "pieces", "(file)");
    if (!pieces.is_array() || pieces.empty()) fail("pieces", "must be a non-empty list");
    // Two pieces never share a cell; a longer list is refused before any piece is read.
    if (pieces.size() > kGridCells)
        fail("pieces",
             std::to_string(pieces.size()) + " pieces, more than the grid's " + std::to_string(kGridCells) + " cells");
    for (size_t i = 0; i < pieces.size(); ++i) level.pieces.push_back(readPiece(pieces[i], i));
    if (auto t = root.find("tutorial"); t != root.end()) level.tutorial = readTutorial(*t);
    // Optional: without it `par` stays 0. A written 0 is refused, so 0 in the result means that
    // the file names none.
    if (auto par = root.find("par"); par != root.end()) {
        if (!wholeIn(*par, 1, kMaxPar))
            fail("par",
                 "must be a whole number of actions from 1 to " + std::to_string(kMaxPar) + ", not " + describe(*par));
        level.par = par->get<int>();
    }
    // Comes last because it compares pieces with each other and with the start cell, so they must
    // all have been read.
    checkLevel(level);
    return level;
}

// Sets only the error, in the form "file: entry: what"; the level is left as LevelLoad makes it.
LevelLoad refuse(std::string_view file, const std::string& entry, const std::string& what) {
    LevelLoad r;
    r.error = messageLine(std::string(file) + ": " + entry + ": " + what);
    return r;
}

}  // namespace

// Faults in the text itself come back from readLevelJson as a value; faults in the level's content
// arrive as exceptions. Both end in refuse, and `fileName` serves only the messages.
LevelLoad parseLevel(std::string_view text, std::string_view fileName) {
    json root;
    if (auto fault = readLevelJson(text, root)) return refuse(fileName, fault->entry, fault->what);
    // LevelError does not derive from std::exception, so it needs its own handler, which keeps the
    // entry's name.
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
    // Refused by its size before it is read, and only a regular file is opened (a FIFO would
    // never end).
    eng::files::FileRead file = eng::files::readFile(path, kMaxLevelBytes);
    using Fault = eng::files::FileRead::Fault;
    // These two faults get wording of their own; others pass on the problem that the file reader
    // reports.
    if (file.fault == Fault::Missing) return refuse(path, "(file)", "cannot be opened");
    if (file.fault == Fault::TooLarge) return refuse(path, "(file)", levelTooLargeText());
    if (!file) return refuse(path, "(file)", file.problem);
    return parseLevel(file.text, path);
}

// Pads to two digits: level 3 gives "/levels/03.json" and 120 gives "/levels/120.json". Even the
// longest 32-bit int fits in `name`.
std::string levelFilePath(const std::string& contentDir, int level) {
    char name[32];
    std::snprintf(name, sizeof name, "/levels/%02d.json", level);
    return contentDir + name;
}

}  // namespace sanshi
