// Level files: what a good file gives, and one-line refusals of bad ones.
#include "content/level_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_content.h"

namespace {

using sanshi::Cell;
using sanshi::LevelLoad;
using sanshi::PieceKind;

// A valid level with one of every kind; the cases below break it one entry at a time.
std::string fullLevel(const std::string& pieces = "", const std::string& tutorial = R"(["点击方块"])") {
    // The extra pieces follow the thirteen built-in ones, so the first added piece is pieces[13]
    // in messages, and the text must start with a comma. The tutorial is inserted as raw JSON, so
    // a caller can close the list and add more root fields behind it, as in ["走"], "par": 7.
    return R"({ "format": 1, "title": "测试", "player": [0, 1, 0],
        "camera": { "pivot": [1, 0.5, 0], "size": 9 }, "pieces": [
        { "kind": "ground", "cell": [0, 0, 0] },
        { "kind": "ground", "cell": [1, 0, 0] },
        { "kind": "tree", "cell": [2, 1, 0] },
        { "kind": "coin", "cell": [1, 1, 0] },
        { "kind": "gate", "cell": [0, 1, 1] },
        { "kind": "ground", "cell": [0, 0, 1] },
        { "kind": "stone", "cell": [1, 1, 1] },
        { "kind": "portal", "cell": [0, 1, 2], "id": "a", "link": "b" },
        { "kind": "portal", "cell": [1, 1, 2], "id": "b", "link": "a" },
        { "kind": "sand", "cell": [0, 0, 2] },
        { "kind": "garage", "cell": [1, 0, 2], "mechanism": "m" },
        { "kind": "mechanism", "cell": [2, 0, 2], "id": "m", "variant": 2 },
        { "kind": "mechanism", "cell": [3, 0, 2], "id": "n", "on": true })" +
           pieces + R"(
    ], "tutorial": )" +
           tutorial + " }";
}

TEST(LevelFile, AGoodFileGivesEveryPieceWithItsFields) {
    LevelLoad r = sanshi::parseLevel(fullLevel(), "t.json");
    ASSERT_TRUE(r) << r.error;
    const sanshi::LevelData& l = *r.level;
    EXPECT_EQ(l.title, "测试");
    EXPECT_EQ(l.player, (Cell{0, 1, 0}));
    // The fraction has to survive: a pivot is a point measured in cells and not a whole cell.
    EXPECT_FLOAT_EQ(l.camera.pivot.y, 0.5f);
    EXPECT_FLOAT_EQ(l.camera.orthographicSize, 9.0f);
    ASSERT_EQ(l.pieces.size(), 13u);
    EXPECT_EQ(l.pieces[2].kind, PieceKind::Tree);
    EXPECT_EQ(l.pieces[2].cell, (Cell{2, 1, 0}));
    // The two portals name each other, so the loader must accept a link to a portal that comes
    // later in the list.
    EXPECT_EQ(l.pieces[7].link, "b");
    EXPECT_EQ(l.pieces[10].mechanism, "m");
    EXPECT_EQ(l.pieces[11].variant, 2);
    // The file leaves out "on" here, so the value comes from variant 2, which goes when triggered
    // and so has to be there at the start.
    EXPECT_TRUE(l.pieces[11].on);  // a wall starts present
    // The file leaves out the variant as well, so this is the default, 1.
    EXPECT_EQ(l.pieces[12].variant, 1);
    EXPECT_TRUE(l.pieces[12].on);  // said so in the file
    ASSERT_EQ(l.tutorial.size(), 1u);
    // The ground blocks are entries 0, 1 and 5, so the filter has to search the whole list and not
    // just a leading run.
    EXPECT_EQ(l.piecesOf(PieceKind::Ground).size(), 3u);
}

// With neither "variant" nor "on" given, the piece gets variant 1, which appears when triggered
// and therefore starts absent. Entry 12 of the full level shows that "on" overrides this.
TEST(LevelFile, ABridgeMechanismStartsAbsentUnlessTheFileSaysOtherwise) {
    LevelLoad r = sanshi::parseLevel(fullLevel(R"(, { "kind": "mechanism", "cell": [4, 0, 2], "id": "q" })"), "t.json");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.level->pieces.back().variant, 1);
    EXPECT_FALSE(r.level->pieces.back().on);
}

TEST(LevelFile, ParIsTheIntendedNumberOfActionsAndOptional) {
    LevelLoad without = sanshi::parseLevel(fullLevel(), "t.json");
    ASSERT_TRUE(without) << without.error;
    // Zero can stand for "not given" because a file that says 0 is refused, so the two can never
    // be confused.
    EXPECT_EQ(without.level->par, 0) << "a file without par names none";
    // 1 and 999 are the ends of the allowed range. The value travels in the tutorial argument,
    // right behind the closed list.
    for (int par : {1, 7, 999}) {
        LevelLoad r = sanshi::parseLevel(fullLevel("", R"(["走"], "par": )" + std::to_string(par)), "t.json");
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.level->par, par);
    }
}

TEST(LevelFile, CellsAreThreeWorldUnitsWide) {
    // Each coordinate is multiplied by 3, negative ones included: cell (1, 2, -3) has its centre
    // at (3, 6, -9).
    EXPECT_EQ(sanshi::cellCenter({1, 2, -3}), (eng::Vec3{3, 6, -9}));
}

// A damaged level and the exact refusal it must produce, so rewording a message in the loader
// means changing it here too.
struct BadCase {
    const char* name;
    std::string text;
    std::string message;  // the whole expected line after "bad.json: "
};

// Most rows add one bad piece to the full level, which is then pieces[13]. The others need a small
// level of their own, since what they test is a root field, or something missing that the full
// level has. A row should hold a single fault, or else rely on the order of the checks.
std::vector<BadCase> badCases() {
    // Some rows fix which check comes first. The wrong format row lacks almost every other field,
    // so the format is judged before the rest, and the camera row has an empty piece list too, so
    // the camera comes before the pieces. Ids are shared by all kinds: "a" is taken by a portal,
    // so a mechanism cannot use it, and a link to "m" finds a mechanism and is refused just like
    // an unknown id. 18446744073709551616 is one more than 64 bits can hold, so it is read and
    // printed as a floating-point number.
    return {
        {"unknown kind", fullLevel(R"(, { "kind": "lava", "cell": [3, 0, 0] })"), "pieces[13]: unknown kind \"lava\""},
        {"cell out of range", fullLevel(R"(, { "kind": "ground", "cell": [8, 0, 0] })"),
         "pieces[13] (ground): cell [8, 0, 0] is out of range (x and z -7..7, y 0..7)"},
        {"cell below the floor", fullLevel(R"(, { "kind": "ground", "cell": [0, -1, 0] })"),
         "pieces[13] (ground): cell [0, -1, 0] is out of range (x and z -7..7, y 0..7)"},
        {"cell not whole", fullLevel(R"(, { "kind": "ground", "cell": [0.5, 0, 0] })"),
         "pieces[13] (ground): a cell must be three whole numbers [x, y, z]"},
        {"two solid pieces in one cell", fullLevel(R"(, { "kind": "tree", "cell": [1, 0, 0] })"),
         "pieces[13] (tree): two solid pieces in cell (1, 0, 0) (the other is pieces[1] (ground))"},
        {"a coin inside a tree", fullLevel(R"(, { "kind": "coin", "cell": [2, 1, 0] })"),
         "pieces[13] (coin): two pieces in cell (2, 1, 0) (the other is pieces[2] (tree))"},
        {"portal link missing", fullLevel(R"(, { "kind": "portal", "cell": [3, 1, 0], "id": "c", "link": "d" })"),
         "pieces[13] (portal): link \"d\" names no portal"},
        {"portal linked to itself", fullLevel(R"(, { "kind": "portal", "cell": [3, 1, 0], "id": "c", "link": "c" })"),
         "pieces[13] (portal): link \"c\" names the portal itself"},
        {"portal without link", fullLevel(R"(, { "kind": "portal", "cell": [3, 1, 0], "id": "c" })"),
         "pieces[13] (portal): missing field \"link\""},
        {"garage of no mechanism", fullLevel(R"(, { "kind": "garage", "cell": [3, 0, 0], "mechanism": "a" })"),
         "pieces[13] (garage): mechanism \"a\" names no mechanism"},
        {"garage without mechanism", fullLevel(R"(, { "kind": "garage", "cell": [3, 0, 0] })"),
         "pieces[13] (garage): missing field \"mechanism\""},
        {"garage of an unknown mechanism", fullLevel(R"(, { "kind": "garage", "cell": [3, 0, 0], "mechanism": "q" })"),
         "pieces[13] (garage): mechanism \"q\" names no mechanism"},
        {"portal linked to a piece that is no portal",
         fullLevel(R"(, { "kind": "portal", "cell": [3, 1, 0], "id": "c", "link": "m" })"),
         "pieces[13] (portal): link \"m\" names no portal"},
        {"bad mechanism variant", fullLevel(R"(, { "kind": "mechanism", "cell": [3, 0, 0], "id": "z", "variant": 3 })"),
         "pieces[13] (mechanism): \"variant\" must be 1 (appears when triggered) or 2 (goes when triggered)"},
        {"mechanism variant 0", fullLevel(R"(, { "kind": "mechanism", "cell": [3, 0, 0], "id": "z", "variant": 0 })"),
         "pieces[13] (mechanism): \"variant\" must be 1 (appears when triggered) or 2 (goes when triggered)"},
        {"duplicate id", fullLevel(R"(, { "kind": "mechanism", "cell": [3, 0, 0], "id": "a" })"),
         "pieces[13] (mechanism): id \"a\" is already used by pieces[7] (portal)"},
        {"misspelt field", fullLevel(R"(, { "kind": "ground", "cel": [3, 0, 0] })"),
         "pieces[13] (ground): unknown field \"cel\""},
        {"no character",
         R"({ "format": 1, "title": "x", "camera": { "pivot": [0,0,0], "size": 5 },
              "pieces": [ { "kind": "ground", "cell": [0, 0, 0] } ] })",
         "player: no character: the level needs a \"player\" start cell"},
        {"character in the air",
         R"({ "format": 1, "title": "x", "player": [0, 2, 0], "camera": { "pivot": [0,0,0], "size": 5 },
              "pieces": [ { "kind": "ground", "cell": [0, 0, 0] } ] })",
         "player: no block to stand on under the start cell (0, 2, 0)"},
        {"character inside a block",
         R"({ "format": 1, "title": "x", "player": [0, 0, 0], "camera": { "pivot": [0,0,0], "size": 5 },
              "pieces": [ { "kind": "ground", "cell": [0, 0, 0] } ] })",
         "player: the start cell (0, 0, 0) is taken by pieces[0] (ground)"},
        {"coins without a gate",
         R"({ "format": 1, "title": "x", "player": [0, 1, 0], "camera": { "pivot": [0,0,0], "size": 5 },
              "pieces": [ { "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
                          { "kind": "coin", "cell": [1, 1, 0] } ] })",
         "pieces: 1 coin(s) but no gate to open"},
        {"wrong format", R"({ "format": 2, "title": "x" })", "format: unsupported format 2 (this game reads 1)"},
        {"no pieces",
         R"({ "format": 1, "title": "x", "player": [0, 1, 0], "camera": { "pivot": [0,0,0], "size": 5 }, "pieces": [] })",
         "pieces: must be a non-empty list"},
        {"camera size zero",
         R"({ "format": 1, "title": "x", "player": [0, 1, 0], "camera": { "pivot": [0,0,0], "size": 0 }, "pieces": [] })",
         "camera.size: must be a number from 1 to 100 (world units)"},
        {"tutorial step not text", fullLevel("", "[\"走\", 1]"), "tutorial[1]: must be a non-empty text"},
        {"not an object", "[1, 2]", "(file): a level must be a JSON object"},
        {"par of no action", fullLevel("", R"(["走"], "par": 0)"),
         "par: must be a whole number of actions from 1 to 999, not 0"},
        {"par not whole", fullLevel("", R"(["走"], "par": 2.5)"),
         "par: must be a whole number of actions from 1 to 999, not 2.5"},
        {"par as text", fullLevel("", R"(["走"], "par": "5")"),
         "par: must be a whole number of actions from 1 to 999, not \"5\""},
        {"par past the largest", fullLevel("", R"(["走"], "par": 18446744073709551616)"),
         "par: must be a whole number of actions from 1 to 999, not 1.8446744073709552e+19"},
    };
}

TEST(LevelFile, BadFilesAreRefusedWithOneLineNamingFileEntryAndFault) {
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        LevelLoad r = sanshi::parseLevel(c.text, "bad.json");
        EXPECT_FALSE(r);
        // The whole line is compared, so the file name, the entry and the wording must all match,
        // and nothing may follow them.
        EXPECT_EQ(r.error, "bad.json: " + c.message);
    }
}

TEST(LevelFile, BrokenJsonIsRefusedOnOneLine) {
    // In turn: no text at all, an object never closed, a comma before the closing brace, two bytes
    // that can never occur in UTF-8, and a two-byte character cut short by the closing quote of
    // its text.
    for (const char* text : {"", "{", "{ \"format\": 1, }", "\xff\xfe", "{ \"title\": \"\xc3\" }"}) {
        SCOPED_TRACE(text);
        LevelLoad r = sanshi::parseLevel(text, "broken.json");
        EXPECT_FALSE(r);
        // Only the start is compared, because the details after it come from the JSON parser and
        // may change with it.
        EXPECT_EQ(r.error.rfind("broken.json: (file): not valid JSON: ", 0), 0u) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

// Every prefix of a good file, and the file with each byte replaced, is either read or refused
// with a message: the reader never throws or crashes on damaged input.
TEST(LevelFile, DamagedFilesNeverEscapeTheReader) {
    const std::string good = fullLevel();
    // Cuts are tried at 0, 7, 14 and so on, which samples the file and keeps the run short. The
    // length stays below the full size, so at least the closing brace is missing and no cut can be
    // a valid level. Some cuts may also fall inside a Chinese character.
    for (size_t n = 0; n < good.size(); n += 7) {
        LevelLoad r = sanshi::parseLevel(good.substr(0, n), "cut.json");
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.error.empty());
    }
    for (size_t i = 0; i < good.size(); i += 3) {
        std::string damaged = good;
        // A quote does the most harm, since it opens or closes a text early and changes how
        // everything behind it is read. Every third byte is tried, one at a time, each on a fresh
        // copy.
        damaged[i] = '"';
        LevelLoad r = sanshi::parseLevel(damaged, "damaged.json");
        // Either result is fine here. If the byte was a quote already, the file is unchanged and
        // loads; otherwise a refusal must come with a message.
        EXPECT_TRUE(r.level.has_value() || !r.error.empty());
    }
}

TEST(LevelFile, AMissingFileIsRefusedByPath) {
    // This test needs a path that does not exist, so nothing may ever create that folder.
    LevelLoad r = sanshi::loadLevelFile("/nonexistent/99.json");
    EXPECT_FALSE(r);
    // A file that cannot be opened gives an ordinary refusal with the full path in front, in the
    // same form as a fault in the content.
    EXPECT_EQ(r.error, "/nonexistent/99.json: (file): cannot be opened");
}

TEST(LevelFile, FilesAreReadFromDiskWithAByteOrderMark) {
    const auto path = std::filesystem::temp_directory_path() / "sanshi_level_bom.json";
    {
        // Binary mode keeps the three mark bytes and the line ends exactly as written, and the
        // inner block closes the file before it is read back.
        std::ofstream out(path, std::ios::binary);
        // Some editors put this mark in front of UTF-8 text. It is not part of JSON, so the loader
        // has to accept it ahead of the opening brace.
        out << "\xEF\xBB\xBF" << fullLevel();
    }
    LevelLoad r = sanshi::loadLevelFile(path.string());
    EXPECT_TRUE(r) << r.error;
    // A failed EXPECT does not end the test, so the file is deleted whether or not it loaded.
    std::filesystem::remove(path);
}

TEST(LevelFile, TheShippedExampleLevelLoads) {
    // Level numbers start at 1, and the path comes from the same helper the game's library offers,
    // so this checks the file naming together with the content.
    LevelLoad r = sanshi::loadLevelFile(sanshi::levelFilePath(testcontent::dir(), 1));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.level->piecesOf(PieceKind::Coin).size(), 1u);
}

}  // namespace
