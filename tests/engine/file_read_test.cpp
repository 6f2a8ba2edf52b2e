// Reading files anyone may have put in place: only regular files are opened (a FIFO, a device or
// a folder is refused at once, never waited on), and a file over its cap is refused by its size
// before any of it is read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/app/app.h"
#include "fifo.h"

namespace {

namespace fs = std::filesystem;
using eng::files::FileRead;

struct FileReads : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("sanshi-file-reads-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

TEST_F(FileReads, AFifoADeviceAndAFolderAreRefusedWithoutBlocking) {
    const fs::path fifo = dir / "data.da";
    testfifo::make(fifo);
    const std::string paths[] = {fifo.string(), "/dev/null", dir.string()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const FileRead whole = testfifo::readWithin(fifo, [&] { return eng::files::readFile(path, 1 << 20); });
        EXPECT_EQ(whole.fault, FileRead::Fault::NotAFile);
        EXPECT_EQ(whole.problem, "is not a regular file");
        EXPECT_FALSE(testfifo::readWithin(fifo, [&] { return eng::files::readAtMost(path, 257); }));
        EXPECT_FALSE(testfifo::readWithin(fifo, [&] { return eng::files::readAllText(path); }));
    }
}

TEST_F(FileReads, AFileOverItsCapIsRefusedByItsSizeAndOneAtTheCapIsRead) {
    const std::string atCap = write("at-cap", std::string(100, 'a'));
    const FileRead read = eng::files::readFile(atCap, 100);
    ASSERT_TRUE(read) << read.problem;
    EXPECT_EQ(read.text, std::string(100, 'a'));
    const FileRead over = eng::files::readFile(write("over", std::string(101, 'a')), 100);
    EXPECT_EQ(over.fault, FileRead::Fault::TooLarge);
    EXPECT_EQ(over.problem, "is larger than 100 bytes");
    EXPECT_TRUE(over.text.empty());
    // Four gigabytes on paper and none on disk: refused by the size it says, with nothing read.
    const fs::path huge = dir / "config.json";
    std::ofstream(huge).close();
    fs::resize_file(huge, 4ull << 30);
    const FileRead refused = eng::files::readFile(huge.string(), 64 * 1024);
    EXPECT_EQ(refused.fault, FileRead::Fault::TooLarge);
    EXPECT_TRUE(refused.text.empty());
    const FileRead missing = eng::files::readFile((dir / "none").string(), 100);
    EXPECT_EQ(missing.fault, FileRead::Fault::Missing);
    EXPECT_EQ(missing.problem, "does not exist");
}

// A link in a loop cannot be followed; the reason is told.
TEST_F(FileReads, ALinkInALoopIsUnreadableWithItsReason) {
    fs::create_symlink(dir / "b", dir / "a");
    fs::create_symlink(dir / "a", dir / "b");
    const FileRead r = eng::files::readFile((dir / "a").string(), 100);
    EXPECT_EQ(r.fault, FileRead::Fault::Unreadable);
    EXPECT_EQ(r.problem.rfind("cannot be read (", 0), 0u) << r.problem;
}

TEST_F(FileReads, AMemoryFolderAnswersAsTheDiskDoes) {
    eng::files::MemoryFolder memory((dir / "held").string());
    ASSERT_TRUE(eng::files::createDirectory((dir / "held/sub").string()));
    ASSERT_TRUE(eng::files::writeAllText((dir / "held/f").string(), "12345"));
    EXPECT_EQ(eng::files::readFile((dir / "held/f").string(), 5).text, "12345");
    EXPECT_EQ(eng::files::readFile((dir / "held/f").string(), 4).fault, FileRead::Fault::TooLarge);
    EXPECT_EQ(eng::files::readFile((dir / "held/sub").string(), 4).fault, FileRead::Fault::NotAFile);
    EXPECT_EQ(eng::files::readFile((dir / "held/none").string(), 4).fault, FileRead::Fault::Missing);
}

}  // namespace
