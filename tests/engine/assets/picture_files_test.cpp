// Pictures loaded by asset path from picture folders, decoded from PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace fs = std::filesystem;

namespace {

// 2 x 2 RGBA: red, green / blue, transparent white.
const std::vector<unsigned char> kPng = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34, 0x08, 0x30, 0x00, 0x00, 0x48,
    0xc9, 0x08, 0xf8, 0x71, 0xc5, 0x31, 0xe0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Gives each test two picture folders, "a" and then "b", registered in that order, and an empty
// picture registry. Assets keeps its state in static functions, so it is cleared both before and
// after a test; otherwise a cached picture or a folder path would carry over into the next one.
class PictureFiles : public ::testing::Test {
protected:
    fs::path root;
    void SetUp() override {
        eng::Assets::clear();
        // The running test's name is part of the folder name, so two tests of this fixture never
        // share files, even when they run in parallel processes.
        root = fs::temp_directory_path() / ("sanshi_pictures_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an aborted earlier run may have left, since a stale picture would change
        // what the lookups find.
        fs::remove_all(root);
        fs::create_directories(root / "a" / "Level 4");
        fs::create_directories(root / "b" / "Level 4");
        // The order of these two calls matters: "a" is searched before "b", which the precedence
        // test relies on.
        eng::Assets::addPictureFolder((root / "a").string());
        eng::Assets::addPictureFolder((root / "b").string());
    }
    void TearDown() override {
        eng::Assets::clear();
        fs::remove_all(root);
    }
    // Binary mode keeps the bytes as they are on platforms that translate line ends. The parent
    // folder must already exist, and an empty vector gives a file of zero length.
    void write(const fs::path& file, const std::vector<unsigned char>& bytes) {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

}  // namespace

TEST_F(PictureFiles, APngIsDecodedByAssetPathTopRowFirstAndCached) {
    write(root / "a" / "Level 4" / "1.png", kPng);
    // The asset path is the file's path below a registered folder, with forward slashes and
    // without the extension.
    ASSERT_TRUE(eng::Assets::hasTexture("Level 4/1"));
    auto t = eng::Assets::loadTexture("Level 4/1");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "Level 4/1");
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 2);
    ASSERT_TRUE(t->valid());
    // Channel bytes of 0 and 255 come out as 0 and 1, so exact comparison works. The pixel at (0,
    // 1) is blue, which shows that y counts downwards from the top row.
    EXPECT_EQ(t->getPixel(0, 0), eng::Color(1, 0, 0, 1));
    EXPECT_EQ(t->getPixel(1, 0), eng::Color(0, 1, 0, 1));
    EXPECT_EQ(t->getPixel(0, 1), eng::Color(0, 0, 1, 1));
    // A fully transparent pixel keeps its white colour, so the colour is not multiplied by alpha
    // during decoding.
    EXPECT_EQ(t->getPixel(1, 1), eng::Color(1, 1, 1, 0));
    EXPECT_EQ(eng::Assets::loadTexture("Level 4/1"), t);  // decoded once
}

TEST_F(PictureFiles, RegisteredPicturesAndEarlierFoldersWin) {
    // A picture file exists for this path too, so the registered texture has to win over a real
    // candidate and not merely fill a gap.
    write(root / "b" / "Level 4" / "1.png", kPng);
    auto registered = std::make_shared<eng::Texture>("made", 1, 1);
    eng::Assets::registerTexture("Level 4/1", registered);
    EXPECT_EQ(eng::Assets::loadTexture("Level 4/1"), registered);

    write(root / "a" / "Level 4" / "2.png", kPng);
    write(root / "b" / "Level 4" / "2.png", {0x00});  // would fail if it were read
    eng::log::Capture capture;
    EXPECT_NE(eng::Assets::loadTexture("Level 4/2"), nullptr);
    // A non-null result alone could come from trying "b" and then falling back to "a". With no
    // error logged, the one-byte file in "b" was not tried.
    EXPECT_EQ(capture.count(eng::log::Level::Error), 0u);
}

TEST_F(PictureFiles, MissingAndDamagedPicturesAreReportedWithTheirPath) {
    eng::log::Capture capture;
    EXPECT_FALSE(eng::Assets::hasTexture("Level 4/9"));
    EXPECT_TRUE(capture.entries.empty()) << "the quiet question logs nothing";
    EXPECT_EQ(eng::Assets::loadTexture("Level 4/9"), nullptr);
    EXPECT_TRUE(capture.contains("\"Level 4/9\"", eng::log::Level::Error));

    // Keeps 40 of the 76 bytes: the file begins as a proper PNG but stops before its picture data
    // is complete.
    std::vector<unsigned char> cut(kPng.begin(), kPng.begin() + 40);
    write(root / "a" / "Level 4" / "3.png", cut);
    EXPECT_EQ(eng::Assets::loadTexture("Level 4/3"), nullptr);
    // The log line must name the full file path, not just the asset path, so that the damaged file
    // can be found on disk.
    std::string file = (root / "a" / "Level 4" / "3.png").string();
    EXPECT_TRUE(capture.contains(file, eng::log::Level::Error));
    EXPECT_TRUE(capture.contains("was not loaded", eng::log::Level::Error));
    EXPECT_EQ(eng::Assets::cachedPictureCount(), 0u) << "a failure is not cached";
}

TEST_F(PictureFiles, AssetPathsCannotReachOutsideTheFolders) {
    // The picture lies one level above both registered folders, so "../secret" would reach a real,
    // decodable file. A null result therefore comes from refusing the path and not from a missing
    // file.
    write(root / "secret.png", kPng);
    eng::log::Capture capture;
    for (const char* path : {"../secret", "Level 4/../../secret", "/tmp/secret", ""}) {
        EXPECT_FALSE(eng::Assets::hasTexture(path)) << path;
        EXPECT_EQ(eng::Assets::loadTexture(path), nullptr) << path;
    }
}

TEST_F(PictureFiles, UnloadUnusedDropsOnlyPicturesNobodyHolds) {
    write(root / "a" / "Level 4" / "1.png", kPng);
    write(root / "a" / "Level 4" / "2.png", kPng);
    auto held = eng::Assets::loadTexture("Level 4/1");
    // The returned pointer is dropped at once, so after this line the cache is the sole holder of
    // picture 2, while picture 1 is also held by the test.
    eng::Assets::loadTexture("Level 4/2");
    EXPECT_EQ(eng::Assets::cachedPictureCount(), 2u);
    eng::Assets::unloadUnused();
    EXPECT_EQ(eng::Assets::cachedPictureCount(), 1u);
    // The same pointer comes back, so the held picture stayed in the cache and was not decoded a
    // second time.
    EXPECT_EQ(eng::Assets::loadTexture("Level 4/1"), held);
    EXPECT_NE(eng::Assets::loadTexture("Level 4/2"), nullptr);  // read again when asked again
}

TEST_F(PictureFiles, EmptyAndGarbageFilesFailAndAGoodOneDecodesToRgba) {
    write(root / "a" / "Level 4" / "1.png", {});
    write(root / "a" / "Level 4" / "2.png", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    write(root / "a" / "Level 4" / "3.png", kPng);
    eng::log::Capture capture;
    EXPECT_EQ(eng::Assets::loadTexture("Level 4/1"), nullptr);
    EXPECT_EQ(eng::Assets::loadTexture("Level 4/2"), nullptr);
    // One error for each failed load, so a single bad file does not produce several log lines.
    EXPECT_EQ(capture.count(eng::log::Level::Error), 2u);
    auto ok = eng::Assets::loadTexture("Level 4/3");
    ASSERT_NE(ok, nullptr);
    // 2 x 2 pixels with 4 bytes each make 16.
    EXPECT_EQ(ok->pixels.size(), 16u);
}
