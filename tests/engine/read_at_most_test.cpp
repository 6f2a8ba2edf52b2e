// Reading the start of a file under a cap: whole files below it, the first bytes of longer
// ones, whatever the sizes against the buffer's growth.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/app.h"

TEST(ReadAtMost, GivesTheWholeFileUnderTheCapAndItsStartOverIt) {
    const auto dir = std::filesystem::temp_directory_path() / "sanshi_read_at_most";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    struct Case {
        size_t size, cap;
    } cases[] = {{0, 10}, {5, 10}, {10, 10}, {11, 10}, {100, 1 << 20}, {5000, 4096}, {9000, 20000}, {70000, 65536}};
    for (const Case& c : cases) {
        std::string text(c.size, '\0');
        for (size_t i = 0; i < c.size; ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
        const std::string file = (dir / ("f" + std::to_string(c.size))).string();
        std::ofstream(file, std::ios::binary) << text;
        const auto got = eng::files::readAtMost(file, c.cap);
        ASSERT_TRUE(got) << c.size;
        EXPECT_EQ(*got, text.substr(0, c.cap)) << c.size << " bytes under a cap of " << c.cap;
    }
    EXPECT_FALSE(eng::files::readAtMost((dir / "missing").string(), 10));
    EXPECT_FALSE(eng::files::readAtMost(dir.string(), 10)) << "a folder";
    std::filesystem::remove_all(dir);
}
