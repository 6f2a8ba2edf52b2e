// Writes that merge with what is stored: the merge sees the file as it stands, and hears what
// was kept at once natively, or only from the store where a platform's store merges again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"

namespace {

struct Folder {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sanshi-merged-" + std::to_string(::getpid()));
    Folder() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Folder() {
        eng::files::mergingStore() = nullptr;
        std::filesystem::remove_all(dir);
    }
};

// What the merge saw and what it was told was stored.
struct Heard {
    std::vector<std::optional<std::string>> seen;
    std::vector<std::string> stored;
    eng::files::Merge merge() {
        eng::files::Merge m;
        m.with = [this](const std::optional<std::string>& s, bool otherWrote) {
            EXPECT_FALSE(otherWrote) << "only a store can know who wrote";
            seen.push_back(s);
            return (s ? *s : std::string("0")) + "+1";
        };
        m.stored = [this](const std::string& bytes) { stored.push_back(bytes); };
        return m;
    }
};

TEST(MergedWrite, MergesWithTheFileAsItStandsAndIsStoredAtOnce) {
    Folder f;
    const std::string file = (f.dir / "count").string();
    Heard h;
    ASSERT_TRUE(eng::files::writeMerged(file, h.merge()));
    ASSERT_TRUE(eng::files::writeAllText(file, "5"));  // another game wrote
    ASSERT_TRUE(eng::files::writeMerged(file, h.merge()));
    EXPECT_EQ(h.seen, (std::vector<std::optional<std::string>>{std::nullopt, std::string("5")}));
    EXPECT_EQ(h.stored, (std::vector<std::string>{"0+1", "5+1"}));
    EXPECT_EQ(eng::files::readAllText(file), "5+1");
}

TEST(MergedWrite, AFailedWriteIsNotToldAsStored) {
    Folder f;
    Heard h;
    EXPECT_FALSE(eng::files::writeMerged((f.dir / "missing" / "count").string(), h.merge()));
    EXPECT_TRUE(h.stored.empty());
}

// A store of its own gets the merge before the write reaches it, and tells `stored` itself.
TEST(MergedWrite, AStoreThatMergesItselfIsGivenTheMergeAndTellsStoredItself) {
    Folder f;
    const std::string file = (f.dir / "count").string();
    std::vector<std::string> given;
    eng::files::Merge kept;
    eng::files::mergingStore() = [&](const std::string& path, const eng::files::Merge& m) {
        given.push_back(path);
        kept = m;
    };
    Heard h;
    ASSERT_TRUE(eng::files::writeMerged(file, h.merge()));
    EXPECT_EQ(given, std::vector<std::string>{file});
    EXPECT_TRUE(h.stored.empty()) << "not stored until the store says so";
    EXPECT_EQ(eng::files::readAllText(file), "0+1") << "the folder holds the first merge";
    ASSERT_TRUE(kept.with);
    EXPECT_EQ(kept.with(std::string("7"), false), "7+1") << "the store merges again with what it holds";
}

}  // namespace
