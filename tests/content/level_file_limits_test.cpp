// Hostile level files: deep nesting, numbers out of range, oversized files and texts, repeated
// fields. Each is refused with one short, valid UTF-8 line, and the reader never crashes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/level_loader.h"
#include "fifo.h"

namespace {

using sanshi::LevelLoad;

// A small good level; `camera`, `player`, `pieces` and `extra` (more root fields, with a leading
// comma) replace its parts.
std::string level(const std::string& pieces = R"({ "kind": "ground", "cell": [0, 0, 0] })",
                  const std::string& camera = R"({ "pivot": [0, 0, 0], "size": 9 })",
                  const std::string& player = "[0, 1, 0]", const std::string& extra = "") {
    // The parts are pasted in as raw text with no checks, so a caller can hand over broken or
    // out-of-range JSON on purpose. The title 小 is also the mark that withTexts searches for and
    // replaces; change it in both places.
    return R"({ "format": 1, "title": "小", "player": )" + player + R"(, "camera": )" + camera + R"(, "pieces": [ )" +
           pieces + " ]" + extra + " }";
}

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// The brackets balance, as in [[[]]] for a depth of 3, so the result is valid JSON and depth is
// the one thing wrong with it.
std::string nested(size_t depth) {
    return repeat("[", depth) + repeat("]", depth);
}

// True when `s` is well-formed UTF-8 (no stray continuation bytes, no cut sequences).
bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length, and 0 marks a byte that can't start
        // one. 小 is E5 B0 8F: E5 >> 4 is 0xE, so three bytes. A stray 8F matches no pattern and
        // gives 0.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // The length is checked before the inner loop reads ahead, which keeps s[i + k] inside the
        // string when a sequence is cut off at the end.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += n;
    }
    return true;
}

size_t characters(const std::string& s) {
    size_t n = 0;
    // Counts the bytes that aren't continuation bytes (10xxxxxx), which is one per character: "小a"
    // has four bytes and counts as 2.
    for (char c : s) n += (static_cast<unsigned char>(c) >> 6) != 0x2;
    return n;
}

// Holds for a refusal whatever its wording. The limit is 200 characters rather than bytes, since a
// message may quote Chinese text, and failure output is itself cut to 300 bytes so that a runaway
// message doesn't flood the log.
void expectOneShortLine(const LevelLoad& r) {
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
    EXPECT_EQ(r.error.find('\r'), std::string::npos);
    EXPECT_LE(characters(r.error), 200u) << r.error.substr(0, 300);
    EXPECT_TRUE(validUtf8(r.error)) << r.error.substr(0, 300);
}

struct Refusal {
    const char* name;
    std::string text;
    std::string message;  // the whole expected line after "bad.json: "
};

// Each case is refused with its own one short line.
void expectRefused(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        LevelLoad r = sanshi::parseLevel(c.text, "bad.json");
        expectOneShortLine(r);
        // The whole line is compared, so rewording a message in the loader means changing it here
        // too.
        EXPECT_EQ(r.error, "bad.json: " + c.message);
    }
}

TEST(LevelFileLimits, FilesNestedTooDeeplyAreRefusedBeforeAnythingRecurses) {
    // The unclosed lists are broken JSON as well, yet the depth is what gets reported, so that
    // check comes ahead of the syntax. Seventeen is the smallest depth refused; the next test
    // shows that sixteen passes.
    const std::vector<Refusal> cases = {
        {"a format ten thousand lists deep", R"({"format": )" + nested(10000) + "}",
         "(file): nested deeper than 16 levels"},
        {"a format a hundred thousand lists deep", R"({"format": )" + nested(100000) + "}",
         "(file): nested deeper than 16 levels"},
        {"objects inside a piece",
         level(R"({ "kind": "ground", "cell": )" + repeat(R"({"a": )", 5000) + "0" + repeat("}", 5000) + " }"),
         "(file): nested deeper than 16 levels"},
        {"unclosed lists", repeat("[", 100000), "(file): nested deeper than 16 levels"},
        {"seventeen levels", nested(17), "(file): nested deeper than 16 levels"},
    };
    expectRefused(cases);
}

TEST(LevelFileLimits, BracketsInsideTextsAndSixteenLevelsAreNotTooDeep) {
    LevelLoad inText = sanshi::parseLevel(level(), "t.json");
    ASSERT_TRUE(inText) << inText.error;
    // Root object and tutorial list are already two levels, so counting the sixteen brackets in
    // the text would make 18 and cross the limit. The escaped quote sits between the two runs: a
    // scan that took it for the end of the text would count the braces after it.
    const std::string brackets =
        level(R"({ "kind": "ground", "cell": [0, 0, 0] })", R"({ "pivot": [0, 0, 0], "size": 9 })", "[0, 1, 0]",
              R"(, "tutorial": ["[[[[[[[[[[[[[[[[ \" {{{{{{{{{{{{{{{{"])");
    LevelLoad r = sanshi::parseLevel(brackets, "t.json");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.level->tutorial.at(0), "[[[[[[[[[[[[[[[[ \" {{{{{{{{{{{{{{{{");
    // Sixteen levels pass the depth check and fail only as a level.
    EXPECT_EQ(sanshi::parseLevel(nested(16), "t.json").error, "t.json: (file): a level must be a JSON object");
}

TEST(LevelFileLimits, NumbersOutOfRangeAreRefusedBeforeConversion) {
    const std::string ground = R"({ "kind": "ground", "cell": [0, 0, 0] })";
    const std::string cam = R"({ "pivot": [0, 0, 0], "size": 9 })";
    // Several values would look valid after a careless conversion. 18446744073709551615 is 2^64 -
    // 1 and turns into -1 as a signed number, 4294967296 is 2^32 and turns into 0 in 32 bits,
    // 18446744073709551617 is 2^64 + 1 and wraps to variant 1, and 1e-300 becomes 0 as a float.
    // The cell messages must quote the number as written, which shows that it was checked before
    // narrowing.
    const std::vector<Refusal> cases = {
        {"a cell past the largest signed number",
         level(ground + R"(, { "kind": "ground", "cell": [18446744073709551615, 0, 0] })"),
         "pieces[1] (ground): cell [18446744073709551615, 0, 0] is out of range (x and z -7..7, y 0..7)"},
        {"a start cell far below", level(ground, cam, "[0, -9223372036854775808, 0]"),
         "player: cell [0, -9223372036854775808, 0] is out of range (x and z -7..7, y 0..7)"},
        {"a cell of 4294967296", level(ground + R"(, { "kind": "ground", "cell": [0, 0, 4294967296] })"),
         "pieces[1] (ground): cell [0, 0, 4294967296] is out of range (x and z -7..7, y 0..7)"},
        {"a pivot far away", level(ground, R"({ "pivot": [1e308, 0, 0], "size": 9 })"),
         "camera.pivot: must be three numbers [x, y, z] in cells, x and z -7..7, y 0..7"},
        {"a pivot below the floor", level(ground, R"({ "pivot": [0, -1, 0], "size": 9 })"),
         "camera.pivot: must be three numbers [x, y, z] in cells, x and z -7..7, y 0..7"},
        {"a pivot past the grid", level(ground, R"({ "pivot": [0, 0, 7.5], "size": 9 })"),
         "camera.pivot: must be three numbers [x, y, z] in cells, x and z -7..7, y 0..7"},
        {"a size that is zero as a float", level(ground, R"({ "pivot": [0, 0, 0], "size": 1e-300 })"),
         "camera.size: must be a number from 1 to 100 (world units)"},
        {"a size under one unit", level(ground, R"({ "pivot": [0, 0, 0], "size": 0.5 })"),
         "camera.size: must be a number from 1 to 100 (world units)"},
        {"a huge size", level(ground, R"({ "pivot": [0, 0, 0], "size": 1e308 })"),
         "camera.size: must be a number from 1 to 100 (world units)"},
        {"a variant that wraps to 1",
         level(ground + R"(, { "kind": "mechanism", "cell": [1, 0, 0], "id": "m", "variant": 18446744073709551617 })"),
         "pieces[1] (mechanism): \"variant\" must be 1 (appears when triggered) or 2 (goes when triggered)"},
        {"a format past the largest number", R"({ "format": 18446744073709551615, "title": "x" })",
         "format: unsupported format 18446744073709551615 (this game reads 1)"},
    };
    expectRefused(cases);
}

TEST(LevelFileLimits, TheGridsEdgesAndTheCamerasBoundsAreAccepted) {
    // The two pieces sit in opposite corners in x and z. The second is at y 6 with the character
    // starting in the cell above it, at y 7, the top of the grid; the two cameras take both ends
    // of the pivot and size ranges.
    const std::string pieces = R"({ "kind": "ground", "cell": [-7, 0, 7] }, { "kind": "ground", "cell": [7, 6, -7] })";
    for (const char* camera : {R"({ "pivot": [-7, 0, 7], "size": 1 })", R"({ "pivot": [7, 7, -7], "size": 100 })"}) {
        LevelLoad r = sanshi::parseLevel(level(pieces, camera, "[7, 7, -7]"), "edge.json");
        ASSERT_TRUE(r) << r.error;
        // The extra parentheses keep the macro from splitting the braces at their commas.
        EXPECT_EQ(r.level->pieces[1].cell, (sanshi::Cell{7, 6, -7}));
    }
}

TEST(LevelFileLimits, OversizedFilesAndPieceListsAreRefused) {
    const std::string ground = R"({ "kind": "ground", "cell": [0, 0, 0] })";
    // The padding is 1048576 spaces, legal after a JSON value, so only the size is wrong. The grid
    // has 15 x 15 x 8 = 1800 cells (x and z -7..7, y 0..7). All 1801 pieces share one cell, but
    // the message must be about their number.
    const std::vector<Refusal> cases = {
        {"a file over a megabyte", level() + std::string(1 << 20, ' '),
         "(file): larger than 1048576 bytes, too large for a level"},
        {"more pieces than cells", level(repeat(ground + ", ", 1800) + ground),
         "pieces: 1801 pieces, more than the grid's 1800 cells"},
    };
    expectRefused(cases);
}

// A level with the title `title` and the tutorial `steps` (a JSON list, or empty for none).
std::string withTexts(const std::string& title, const std::string& steps = "") {
    std::string text = level(R"({ "kind": "ground", "cell": [0, 0, 0] })", R"({ "pivot": [0, 0, 0], "size": 9 })",
                             "[0, 1, 0]", steps.empty() ? "" : R"(, "tutorial": )" + steps);
    // The title stands before the tutorial in the text, so the first quoted 小 found is the title
    // even when a step holds the same character. The new title goes in raw, so anything special in
    // it must already be escaped for JSON.
    return text.replace(text.find("\"小\""), std::string("\"小\"").size(), "\"" + title + "\"");
}

std::string steps(const std::vector<std::string>& texts) {
    std::string out = "[";
    // A length above 1 means that an entry already follows the opening bracket, so a comma is due:
    // 一 and 二 give ["一", "二"], and no texts give []. Texts aren't escaped here either.
    for (const std::string& t : texts) out += (out.size() > 1 ? ", \"" : "\"") + t + "\"";
    return out + "]";
}

// The texts a level shows are held to what the HUD shows on the narrowest phone: a title on one
// line, two steps of two lines each, and no line breaks of their own.
TEST(LevelFileLimits, TextsPastWhatTheHudShowsAreRefusedSayingWhy) {
    // Taken from the loader's own constants, so the cases and the expected messages follow when a
    // limit changes.
    const size_t title = sanshi::kMaxTitleChars, step = sanshi::kMaxStepChars;
    const std::string t = std::to_string(title), s = std::to_string(step);
    // 题 and 长 take three bytes each, so a limit counted in bytes would go wrong here and in the
    // next test. The doubled backslash puts the JSON escape \n or \t into the file, which is valid
    // JSON and becomes a control character only once the text is decoded.
    const std::vector<Refusal> cases = {
        {"a title one character too long", withTexts(repeat("题", title + 1)),
         "title: longer than " + t + " characters (one line on the narrowest phone)"},
        {"a title far too long", withTexts(repeat("题", 200)),
         "title: longer than " + t + " characters (one line on the narrowest phone)"},
        {"a title of two lines", withTexts("上\\n下"),
         "title: holds a line break or control character; the HUD wraps the text itself"},
        {"a step one character too long", withTexts("小", steps({"好", repeat("长", step + 1)})),
         "tutorial[1]: longer than " + s + " characters (two lines on the narrowest phone)"},
        {"a step with a tab", withTexts("小", steps({"走\\t走"})),
         "tutorial[0]: holds a line break or control character; the HUD wraps the text itself"},
        {"three steps", withTexts("小", steps({"一", "二", "三"})),
         "tutorial: 3 steps, more than the 2 a level shows (the first until the gate opens, then the second)"},
    };
    expectRefused(cases);
}

TEST(LevelFileLimits, TextsAsLongAsTheHudShowsAreRead) {
    const std::string title = repeat("题", sanshi::kMaxTitleChars);
    // Exactly at the limit, where the test above goes one character over; together they pin the
    // boundary from both sides.
    const std::string step = repeat("长", sanshi::kMaxStepChars);
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"the longest title", withTexts(title)},
        {"the longest title with two longest steps", withTexts(title, steps({step, step}))},
        {"quotes and ASCII in a step", withTexts("A-1", steps({"点“右视”, then \\\"go\\\""}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelLoad r = sanshi::parseLevel(c.text, "t.json");
        ASSERT_TRUE(r) << r.error;
        EXPECT_LE(r.level->tutorial.size(), sanshi::kMaxTutorialSteps);
    }
    // Being accepted isn't enough: the longest title must also come back whole, not cut.
    EXPECT_EQ(sanshi::parseLevel(withTexts(title, steps({step, step})), "t.json").level->title, title);
}

// The file on disk is measured before it is read whole: a level padded to several megabytes is
// refused without being parsed.
TEST(LevelFileLimits, AnOversizedFileOnDiskIsRefusedByPath) {
    const auto path = std::filesystem::temp_directory_path() / "sanshi_level_oversized.json";
    {
        // The inner scope closes the stream, which writes out its buffer; without it the loader
        // could measure a file that is still partly in memory.
        std::ofstream out(path, std::ios::binary);
        out << level() << std::string(3 << 20, ' ');
    }
    LevelLoad r = sanshi::loadLevelFile(path.string());
    std::filesystem::remove(path);
    expectOneShortLine(r);
    // Loaded from disk, the message opens with the full path, where parseLevel uses the name it is
    // given.
    EXPECT_EQ(r.error, path.string() + ": (file): larger than 1048576 bytes, too large for a level");
}

// The JSON reader stops at a NUL byte: a file that goes on after one is refused, not cut there.
TEST(LevelFileLimits, TextAfterANulByteIsRefused) {
    // The first case puts the NUL right after a complete level, so its position is the level's
    // length, counted from zero. The NUL is built as a one-character string because a plain
    // literal would end at it when converted to std::string.
    const std::string good = level();
    const std::vector<Refusal> cases = {
        {"a NUL after the level", good + std::string(1, '\0') + "{ \"more\": 1 }",
         "(file): holds a NUL byte at byte " + std::to_string(good.size()) + "; a level file is text"},
        {"a NUL inside the level", good.substr(0, 10) + std::string(1, '\0') + good.substr(10),
         "(file): holds a NUL byte at byte 10; a level file is text"},
    };
    expectRefused(cases);
}

// Only a regular file is opened: a FIFO in a level's place would block for good, a folder
// never reads. Each is refused at once with one line.
TEST(LevelFileLimits, AFifoOrAFolderAsALevelFileIsRefusedAtOnce) {
    // The process id keeps test runs in parallel out of each other's folder, and the removal below
    // clears what an earlier run with the same id may have left.
    const auto dir = std::filesystem::temp_directory_path() / ("sanshi_level_not_a_file_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    testfifo::make(dir / "02.json");
    std::filesystem::create_directories(dir / "03.json");
    for (const char* name : {"02.json", "03.json"}) {
        const std::string path = (dir / name).string();
        const LevelLoad r = testfifo::readWithin(dir / "02.json", [&] { return sanshi::loadLevelFile(path); });
        expectOneShortLine(r);
        EXPECT_EQ(r.error, path + ": (file): is not a regular file");
    }
    std::filesystem::remove_all(dir);
}

TEST(LevelFileLimits, AFieldGivenTwiceIsRefusedNamingItsEntry) {
    const std::string cam = R"({ "pivot": [0, 0, 0], "size": 9 })";
    // JSON readers commonly keep just one of two equal fields without a word, which would hide an
    // author's slip. The insert at 1 lands just inside the opening brace, giving the root a second
    // title. For the piece, the message gives the index alone, without the kind in parentheses
    // seen in other messages.
    const std::vector<Refusal> cases = {
        {"kind twice in a piece",
         level(R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "kind": "tree", "cell": [1, 0, 0] })"),
         "pieces[1]: field \"kind\" is given twice"},
        {"title twice", level().insert(1, R"( "title": "a",)"), "(file): field \"title\" is given twice"},
        {"size twice in the camera",
         level(R"({ "kind": "ground", "cell": [0, 0, 0] })", R"({ "pivot": [0, 0, 0], "size": 9, "size": 10 })"),
         "camera: field \"size\" is given twice"},
    };
    expectRefused(cases);
    // Repeats are counted within one object, so kind and cell may occur again in the next piece.
    EXPECT_TRUE(sanshi::parseLevel(
        level(R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] })"), "t.json"))
        << "the same field in two pieces is no repeat";
}

// Whatever the file holds, the line stays short, on one line and valid UTF-8: long or broken
// names and values are cut and escaped, never printed whole.
TEST(LevelFileLimits, MessagesNeverPrintAWholeValue) {
    const std::string big(20000, 'x');
    // Each value is about 15000 bytes or more, far past the 200 characters allowed, except in the
    // broken UTF-8 case: there C3 promises a continuation byte that 28 isn't, and FF can't occur
    // in UTF-8 at all. The last case has a real line feed in its key, which would split the
    // message if printed as it is.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a long text as format", R"({ "format": ")" + big + R"(" })"},
        {"a long list as format", R"({ "format": [)" + repeat("1, ", 5000) + "1] }"},
        {"a long unknown field", R"({ ")" + big + R"(": 1 })"},
        {"a long unknown kind", level(R"({ "kind": ")" + big + R"(", "cell": [0, 0, 0] })")},
        {"a long portal link", level(R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "portal", "cell": [0, 1, 1],
             "id": "a", "link": ")" + big +
                                     R"(" })")},
        {"broken UTF-8 in a text", "{ \"title\": \"\xc3\x28 \xff\" }"},
        {"a long broken token", "{ \"title\": \"" + big + "\xff" + big + "\" }"},
        {"a long line feed in a key", "{ \"a\nb" + big + "\": 1 }"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        LevelLoad r = sanshi::parseLevel(text, "bad\xff.json");
        expectOneShortLine(r);
        // A find from position 0 that must land at 0 is a test for the beginning of the text. The
        // file name holds a raw FF byte, which has to come out as the four characters \xff, so
        // names are escaped like values. The rest of the wording is left open here.
        EXPECT_EQ(r.error.rfind("bad\\xff.json: ", 0), 0u) << r.error;
    }
}

}  // namespace
