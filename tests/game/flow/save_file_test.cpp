/*
 * Checks how small text saves are read and written, and the energy rules that depend on them. Text
 * passes through a byte-order mark, a size limit and a strict number parser, so a damaged file
 * yields no value instead of a wrong one. The same reads are tried against a real temporary folder
 * and against one held in memory. The last tests cover the seven-number energy record and the
 * points that elapsed time gives back.
 */
#include "game/game/save_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/game/energy_rules.h"

namespace sanshi {
namespace {

// Blanks are allowed around the number but not inside it, and the whole text must be used up, so
// "7a" and "3.5" give nothing rather than 7 or 3. The value 2147483648 is one past the largest
// 32-bit int and must be refused, not wrapped to a negative number.
TEST(SaveFile, ParsesDecimalIntegersWithBlanksAndOneSign) {
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"7", 7},
        {" 7 ", 7},
        {"\t12\r\n", 12},
        {"+7", 7},
        {"-3", -3},
        {"2147483647", 2147483647},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"7a", std::nullopt},
        {"a7", std::nullopt},
        {"7 8", std::nullopt},
        {"+-7", std::nullopt},
        {"2147483648", std::nullopt},
        {"3.5", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(save::ParseInt32(c.text), c.value) << '"' << c.text << '"';
}

TEST(SaveFile, StripsOneLeadingByteOrderMarkOnly) {
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, \xBF7 would be read as one escape.
    EXPECT_EQ(save::StripBom("\xEF\xBB\xBF"
                             "7"),
              "7");
    EXPECT_EQ(save::StripBom("7"), "7");
    EXPECT_EQ(save::StripBom("7\xEF\xBB\xBF"), "7\xEF\xBB\xBF");
}

TEST(SaveFile, WritesTheMarkThenTheTextAndReadsItBackWithout) {
    const auto dir = std::filesystem::temp_directory_path() / "sanshi-save-file-test";
    // A failed ASSERT leaves the test before its last cleanup, so a folder from an earlier run may
    // still be here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "data.da").string();
    ASSERT_TRUE(save::WriteText(file, "12"));
    // Reading the raw bytes proves the mark is on disk; ReadText below would hide its absence.
    EXPECT_EQ(eng::files::readAllText(file), std::optional<std::string>("\xEF\xBB\xBF"
                                                                        "12"));
    EXPECT_EQ(save::ReadText(file), std::optional<std::string>("12"));
    EXPECT_EQ(save::ReadText((dir / "missing").string()), std::nullopt);
    std::filesystem::remove_all(dir);
}

// The readers take a few hundred bytes at most, whatever the file's size, and say why they
// have no text: nothing there, there but unreadable, or longer than any file the game writes.
TEST(SaveFile, ReadsAtMostAFewHundredBytesAndTellsMissingFromUnreadableFromTooLong) {
    const auto dir = std::filesystem::temp_directory_path() / ("sanshi-save-read-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "folder");
    // Three bytes of mark, one digit and kMaxSaveBytes - 4 spaces make exactly kMaxSaveBytes, the
    // longest file still accepted. The mark counts towards the limit, and one more byte is too
    // long.
    const std::string full = std::string(save::kBom) + "7" + std::string(save::kMaxSaveBytes - 4, ' ');
    const std::string over = full + " ";
    ASSERT_TRUE(eng::files::writeAllText((dir / "full").string(), full));
    ASSERT_TRUE(eng::files::writeAllText((dir / "over").string(), over + std::string(4 << 20, ' ')));
    struct Case {
        const char* name;
        save::ReadState state;
        std::string text;
    } cases[] = {
        {"full", save::ReadState::Read, full.substr(save::kBom.size())},
        {"over", save::ReadState::TooLong, ""},
        {"missing", save::ReadState::Missing, ""},
        {"folder", save::ReadState::Unreadable, ""},
    };
    for (const Case& c : cases) {
        const save::SaveText r = save::ReadSave((dir / c.name).string());
        EXPECT_EQ(r.state, c.state) << c.name;
        EXPECT_EQ(r.text, c.text) << c.name;
        // ReadText folds the three failing states into nullopt; only ReadSave tells them apart.
        EXPECT_EQ(save::ReadText((dir / c.name).string()).has_value(), c.state == save::ReadState::Read) << c.name;
    }
    std::filesystem::remove_all(dir);
}

// The check runner plays every level on a data folder held in memory: the saves read, tell a
// missing file from an unreadable one and clear a crash's leftovers there as they do on disk.
TEST(SaveFile, InAFolderInMemoryReadsTellsMissingFromUnreadableAndClearsLeftovers) {
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("sanshi-save-memory-" + std::to_string(::getpid()))).string();
    // Clears the real folder before the memory one takes over the path, so the last check of the
    // test can't be misled by an old run.
    std::filesystem::remove_all(dir);
    const eng::files::MemoryFolder memory(dir);
    ASSERT_TRUE(eng::files::createDirectory(dir + "/folder"));
    ASSERT_TRUE(save::WriteText(dir + "/data.da", "4"));
    for (const char* name : {"data.da.tmp12345", "data.er.tmp3", "notes.tmp1", "xdata.da.tmp1"})
        ASSERT_TRUE(eng::files::writeAllText(dir + "/" + name, "1")) << name;
    struct Case {
        const char* name;
        save::ReadState state;
        std::string text;
    } cases[] = {
        {"data.da", save::ReadState::Read, "4"},
        {"missing", save::ReadState::Missing, ""},
        {"folder", save::ReadState::Unreadable, ""},
    };
    for (const Case& c : cases) {
        const save::SaveText r = save::ReadSave(dir + "/" + c.name);
        EXPECT_EQ(r.state, c.state) << c.name;
        EXPECT_EQ(r.text, c.text) << c.name;
    }
    // With a list of names, only entries that start with a listed name followed by .tmp go. The
    // saves themselves stay, and so does xdata.da.tmp1, which merely contains such a name.
    save::RemoveLeftovers(dir, {"data.da", "data.er"});
    EXPECT_EQ(eng::files::folderEntries(dir),
              (std::vector<std::string>{"data.da", "folder", "notes.tmp1", "xdata.da.tmp1"}));
    // Given one argument, the call takes the path of a single save and clears that file's
    // leftovers, here notes.tmp1.
    save::RemoveLeftovers(dir + "/notes");
    EXPECT_EQ(eng::files::folderEntries(dir), (std::vector<std::string>{"data.da", "folder", "xdata.da.tmp1"}));
    EXPECT_FALSE(std::filesystem::exists(dir)) << "a save in memory reached the disk";
}

TEST(EnergyRecord, ReadsSevenNumbersAsMomentAndEnergy) {
    auto r = save::ParseEnergyRecord(
        "\xEF\xBB\xBF"
        "2024 3 7 9 5 12 4");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->time, (eng::DateTime{2024, 3, 7, 9, 5, 12}));
    EXPECT_EQ(r->energy, 4);
    // The formatted record carries no mark, since WriteText puts it in front when saving.
    EXPECT_EQ(save::FormatEnergyRecord(*r), "2024 3 7 9 5 12 4");
}

TEST(EnergyRecord, RejectsTextsThatAreNotSevenNumbersOfARealMoment) {
    const char* bad[] = {"",
                         "2024 3 7 9 5 12",     // six items
                         "2024 3 7 9 5 12 x",   // energy not a number
                         "2024  3 7 9 5 12 4",  // an empty item between two spaces
                         "2024 13 7 9 5 12 4",  // month 13
                         "2023 2 29 9 5 12 4",  // no 29 February that year
                         "2024 3 7 24 5 12 4",  // hour 24
                         "2024 3 7 9 5 60 4"};  // second 60
    for (const char* text : bad) EXPECT_FALSE(save::ParseEnergyRecord(text)) << '"' << text << '"';
}

// The cap limits what time gives back; energy above it (a video's reward) is never taken away.
TEST(EnergyRegain, AddsOnePointPerWholeTenMinutesUpToFiveAndKeepsWhatIsAboveIt) {
    // Worked rows: 25 minutes hold two whole steps, so 2 becomes 4; 9:59 holds none, so 3 stays.
    // From 4, an hour would give 10 but stops at 5. A stored 6 or 10 is left alone, a negative
    // elapsed time changes nothing, and a stored -2 climbs to 0 after 20 minutes.
    struct Case {
        int stored;
        std::int64_t elapsed;
        int expected;
    } cases[] = {
        {2, 25 * 60, 4}, {3, 9 * 60 + 59, 3}, {3, 10 * 60, 4}, {0, 3 * 3600, 5}, {0, 2 * 86400, 5},
        {10, 60, 10},    {10, 2 * 86400, 10}, {6, 600, 6},     {10, 0, 10},      {4, 0, 4},
        {2, -3600, 2},   {10, -1, 10},        {-2, 1200, 0},   {4, 3600, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(energy::Regain(c.stored, c.elapsed), c.expected) << c.stored << " after " << c.elapsed << " s";
}

}  // namespace
}  // namespace sanshi
