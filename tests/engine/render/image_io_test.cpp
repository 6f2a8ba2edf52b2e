#include "engine/render/image_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "fifo.h"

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

// An opaque picture (a screenshot, a hint picture) is written without an alpha channel: it reads
// back the same, and its file is smaller than the same picture with one see-through pixel.
TEST(ImageFiles, AnOpaquePictureIsWrittenWithoutAlphaAndReadsBackTheSame) {
    auto dir = freshFolder("opaque");
    Texture opaque("Opaque", 64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            opaque.setPixel(x, y, Color(x / 63.0f, y / 63.0f, ((x * 7 + y * 3) % 64) / 63.0f, 1));
    Texture seeThrough = opaque;
    seeThrough.setPixel(5, 5, Color(0.2f, 0.4f, 0.6f, 0.5f));
    const auto a = dir / "opaque.png", b = dir / "see-through.png";
    ASSERT_TRUE(writePng(a.string(), opaque));
    ASSERT_TRUE(writePng(b.string(), seeThrough));
    for (const auto& [path, picture] : {std::pair{a, &opaque}, std::pair{b, &seeThrough}}) {
        auto back = readImage(path.string(), "Back");
        ASSERT_TRUE(back) << path;
        EXPECT_EQ(back->pixels, picture->pixels) << path;
    }
    EXPECT_LT(std::filesystem::file_size(a), std::filesystem::file_size(b));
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

// The content folder may hold anything: a FIFO in a picture's place is refused at once, and a
// small file that claims a picture of 10000 x 10000 pixels before anything is decoded.
TEST(ImageFiles, AFifoOrAPictureClaimingAHugeSizeIsRefusedWithoutReadingIt) {
    auto dir = freshFolder("hostile");
    testfifo::make(dir / "fifo.png");
    Texture t("one", 1, 1);
    ASSERT_TRUE(writePng((dir / "huge.png").string(), t));
    {
        std::fstream f(dir / "huge.png", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(16);  // the header's width and height, after the signature and the chunk's length and kind
        const char size[] = {0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10};
        f.write(size, sizeof size);
    }
    const std::pair<const char*, const char*> cases[] = {
        {"fifo.png", "was not loaded: it is not a regular file"},
        {"huge.png", "was not loaded: it claims 10000 x 10000 pixels, more than 8192 a side"},
    };
    for (const auto& [name, reported] : cases) {
        log::Capture logs;
        const std::string path = (dir / name).string();
        EXPECT_EQ(testfifo::readWithin(dir / "fifo.png", [&] { return readImage(path, "hostile"); }), nullptr);
        EXPECT_TRUE(logs.contains("Picture \"" + path + "\" " + reported, log::Level::Error)) << name;
    }
}

TEST(ImageFiles, AFileThatIsNoPictureIsReported) {
    auto dir = freshFolder("bad");
    std::ofstream(dir / "broken.png") << "garbage";
    log::Capture logs;
    EXPECT_EQ(readImage((dir / "broken.png").string(), "broken"), nullptr);
    EXPECT_TRUE(logs.contains("broken.png"));
}

// Icons are cut from one large render: halving averages each 2 x 2 block, and a size that does
// not divide the source (3 -> 2) shares the middle row and column between both halves.
TEST(ImageFiles, ShrinkingAveragesTheAreaEachPixelCovers) {
    Texture t("src", 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) t.setPixel(x, y, x < 2 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1));
    t.setPixel(3, 3, Color(1, 1, 1, 1));
    Texture half = shrink(t, 2, 2);
    ASSERT_TRUE(half.valid());
    EXPECT_EQ(half.getPixel(0, 1), Color(1, 0, 0, 1));
    const Color mixed = half.getPixel(1, 1);  // three blue, one white
    EXPECT_NEAR(mixed.r, 0.25f, 0.01f);
    EXPECT_NEAR(mixed.g, 0.25f, 0.01f);
    EXPECT_NEAR(mixed.b, 1.0f, 0.01f);

    Texture odd("odd", 3, 3);
    odd.fill(Color(0, 0, 0, 1));
    odd.setPixel(1, 1, Color(1, 1, 1, 1));
    Texture two = shrink(odd, 2, 2);
    ASSERT_TRUE(two.valid());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)  // a quarter of the white centre falls in each corner: 0.25 / 2.25
            EXPECT_NEAR(two.getPixel(x, y).r, 0.25f / 2.25f, 0.01f) << x << "," << y;

    EXPECT_FALSE(shrink(t, 8, 8).valid()) << "no enlarging";
    EXPECT_FALSE(shrink(Texture(), 1, 1).valid());
}
