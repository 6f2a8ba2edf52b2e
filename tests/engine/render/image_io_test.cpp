#include "engine/render/image_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/log.h"

using namespace eng;

namespace {
std::filesystem::path freshFolder(const char* name) {
    auto p = std::filesystem::temp_directory_path() / (std::string("sanshi_img_") + name);
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}
}  // namespace

TEST(ImageFiles, PngRoundTripKeepsEveryPixelTopRowFirst) {
    auto dir = freshFolder("roundtrip");
    Texture t("Pic", 3, 2);
    t.setPixel(0, 0, Color(1, 0, 0, 1));     // top-left red
    t.setPixel(2, 1, Color(0, 0, 1, 0.5f));  // bottom-right half-transparent blue
    ASSERT_TRUE(writePng((dir / "pic.png").string(), t));
    auto back = readImage((dir / "pic.png").string(), "Pic");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, t.pixels);
}

TEST(ImageFiles, FolderPicturesAreRegisteredUnderTheirRelativePaths) {
    Assets::clear();
    auto dir = freshFolder("folder");
    std::filesystem::create_directories(dir / "Level 3");
    Texture t("x", 2, 2);
    t.fill(Color::white());
    ASSERT_TRUE(writePng((dir / "Level 3" / "1.png").string(), t));
    ASSERT_TRUE(writePng((dir / "Lock.png").string(), t));
    std::ofstream(dir / "readme.txt") << "not a picture";
    EXPECT_EQ(loadTexturesFromFolder(dir.string()), 2);
    EXPECT_TRUE(Assets::hasTexture("Level 3/1"));
    EXPECT_TRUE(Assets::hasTexture("Lock"));
    EXPECT_EQ(Assets::loadTexture("Level 3/1")->name, "Level 3/1");
    Assets::clear();
}

TEST(ImageFiles, AFileThatIsNoPictureIsReported) {
    auto dir = freshFolder("bad");
    std::ofstream(dir / "broken.png") << "garbage";
    log::Capture logs;
    EXPECT_EQ(readImage((dir / "broken.png").string(), "broken"), nullptr);
    EXPECT_TRUE(logs.contains("broken.png"));
}
