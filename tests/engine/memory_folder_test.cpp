// A data folder held in memory answers the file functions as a folder on disk does, for every
// step of the game's saves, while nothing of it reaches the disk and every other path stays real.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"

namespace {

namespace fs = std::filesystem;
using eng::files::MemoryFolder;
using eng::files::PathKind;

const std::string kBom = "\xEF\xBB\xBF";  // in front of every save

// A path under the temporary folder that no other test (nor an earlier run) uses; nothing there
// until the test makes it, and removed with the object.
struct TempPath {
    fs::path path;
    explicit TempPath(const std::string& what) {
        static std::atomic<int> counter{0};
        path = fs::temp_directory_path() /
               ("sanshi-" + what + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path);
    }
    ~TempPath() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string operator/(const std::string& sub) const { return (path / sub).string(); }
};

std::string realText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

enum class Op { Exists, IsFolder, Kind, MakeFolder, Read, ReadAtMost, Write, Remove, List };

struct Step {
    Op op;
    const char* path;  // under the folder; "" is the folder itself
    std::string text = {};
    size_t cap = 0;  // for ReadAtMost
};

std::string answer(bool b) {
    return b ? "yes" : "no";
}
std::string answer(const std::optional<std::string>& text) {
    return text ? '"' + *text + '"' : "none";
}
std::string answer(PathKind kind) {
    switch (kind) {
        case PathKind::Missing:
            return "missing";
        case PathKind::File:
            return "file";
        case PathKind::Folder:
            return "folder";
        case PathKind::Other:
            break;
    }
    return "other";
}
std::string answer(const std::vector<std::string>& names) {
    std::string s = "[";
    for (const std::string& name : names) s += (s.size() > 1 ? " " : "") + name;
    return s + "]";
}

// What the file functions answer to `step`, with the folder at `root`.
std::string run(const Step& step, const std::string& root) {
    namespace files = eng::files;
    const std::string p = *step.path ? root + "/" + step.path : root;
    switch (step.op) {
        case Op::Exists:
            return answer(files::exists(p));
        case Op::IsFolder:
            return answer(files::directoryExists(p));
        case Op::Kind:
            return answer(files::kind(p));
        case Op::MakeFolder:
            return answer(files::createDirectory(p));
        case Op::Read:
            return answer(files::readAllText(p));
        case Op::ReadAtMost:
            return answer(files::readAtMost(p, step.cap));
        case Op::Write:
            return answer(files::writeAllText(p, step.text));
        case Op::Remove:
            return answer(files::remove(p));
        case Op::List:
            return answer(files::folderEntries(p));
    }
    return "?";
}

// A new install's first start, its saves, a crash's leftover and its clearing, the odd ways the
// game may spell a path, and the misuses a damaged folder brings (a file where a folder should
// be and the reverse), each with what the disk answers.
struct Expected {
    Step step;
    std::string answer;
};
const std::vector<Expected>& saveRoundTrips() {
    // Row by row: GCC 12 at -O2 and above takes the cleanup of one long initializer list of
    // strings for a use of uninitialised strings (-Wmaybe-uninitialized).
    static const std::vector<Expected> steps = [] {
        std::vector<Expected> rows;
        auto add = [&rows](Step step, std::string answer) { rows.push_back({std::move(step), std::move(answer)}); };
        add({Op::IsFolder, ""}, "no");
        add({Op::Kind, ""}, "missing");
        add({Op::List, ""}, "[]");
        add({Op::ReadAtMost, "data/data.da", "", 257}, "none");
        add({Op::Kind, "data/data.da"}, "missing");
        add({Op::Write, "data/data.da", kBom + "1"}, "no");  // no folder yet
        add({Op::MakeFolder, "data"}, "yes");
        add({Op::IsFolder, ""}, "yes");
        add({Op::IsFolder, "data"}, "yes");
        add({Op::Exists, "data"}, "no");
        add({Op::MakeFolder, "data"}, "yes");  // already there
        add({Op::Write, "data/data.da", kBom + "1"}, "yes");
        add({Op::Exists, "data/data.da"}, "yes");
        add({Op::IsFolder, "data/data.da"}, "no");
        add({Op::Kind, "data/data.da"}, "file");
        add({Op::ReadAtMost, "data/data.da", "", 257}, '"' + kBom + "1\"");
        add({Op::ReadAtMost, "data/data.da", "", 2}, "\"" + kBom.substr(0, 2) + '"');
        add({Op::Write, "data/data.da", kBom + "12"}, "yes");
        add({Op::Read, "data/data.da"}, '"' + kBom + "12\"");
        add({Op::Write, "data/data.da", "7"}, "yes");  // shorter: nothing of the longer text stays
        add({Op::Read, "data/data.da"}, "\"7\"");
        add({Op::Write, "data/data.er", "2024 3 7 9 0 0 5"}, "yes");
        add({Op::Write, "data/data.da.tmp4242", "half"}, "yes");  // what a killed save leaves
        add({Op::List, "data"}, "[data.da data.da.tmp4242 data.er]");
        add({Op::List, ""}, "[data]");
        add({Op::Remove, "data/data.da.tmp4242"}, "yes");
        add({Op::Remove, "data/data.da.tmp4242"}, "no");
        add({Op::List, "data"}, "[data.da data.er]");
        add({Op::List, "data/data.da"}, "[]");  // a file
        add({Op::List, "nothing"}, "[]");
        // Other spellings of the same files.
        add({Op::Write, "data//./sound.da", "0"}, "yes");
        add({Op::Read, "data/sound.da"}, "\"0\"");
        add({Op::Read, "data/../data/sound.da"}, "\"0\"");
        add({Op::IsFolder, "data/"}, "yes");
        // A folder where a file is looked for, and a file where a folder should be.
        add({Op::ReadAtMost, "data", "", 257}, "none");
        add({Op::Read, "data"}, "none");
        add({Op::Kind, "data"}, "folder");
        add({Op::Write, "data", "1"}, "no");
        add({Op::MakeFolder, "data/data.da"}, "no");
        add({Op::MakeFolder, "data/data.da/deeper"}, "no");
        add({Op::Kind, "data/data.da/deeper"}, "missing");
        add({Op::Write, "data/data.da/deeper", "1"}, "no");
        add({Op::Read, "data/data.da"}, "\"7\"");
        add({Op::MakeFolder, "data/sub/deeper"}, "yes");
        add({Op::List, "data"}, "[data.da data.er sound.da sub]");
        // Removal: a folder only once empty.
        add({Op::Remove, "data/sub"}, "no");
        add({Op::Remove, "data/sub/deeper"}, "yes");
        add({Op::Remove, "data/sub"}, "yes");
        add({Op::Remove, "data"}, "no");
        add({Op::Remove, "data/data.da"}, "yes");
        add({Op::Exists, "data/data.da"}, "no");
        add({Op::Kind, "data/data.da"}, "missing");
        add({Op::Remove, "data/data.er"}, "yes");
        add({Op::Remove, "data/sound.da"}, "yes");
        add({Op::Remove, "data"}, "yes");
        add({Op::IsFolder, "data"}, "no");
        add({Op::List, ""}, "[]");
        add({Op::Remove, ""}, "yes");
        add({Op::Kind, ""}, "missing");
        return rows;
    }();
    return steps;
}

TEST(MemoryFolder, AnswersEveryStepOfTheSavesAsAFolderOnDiskDoes) {
    const TempPath disk("memory-twin-disk"), held("memory-twin-held");
    std::vector<std::string> onDisk;
    for (const Expected& e : saveRoundTrips()) onDisk.push_back(run(e.step, disk.path.string()));
    MemoryFolder memory(held.path.string());
    for (size_t i = 0; i < saveRoundTrips().size(); ++i) {
        const Expected& e = saveRoundTrips()[i];
        const std::string inMemory = run(e.step, held.path.string());
        EXPECT_EQ(inMemory, onDisk[i]) << "step " << i << " on " << e.step.path;
        EXPECT_EQ(onDisk[i], e.answer) << "step " << i << " on " << e.step.path << ", on disk";
        ASSERT_FALSE(fs::exists(held.path)) << "step " << i << " reached the disk";
    }
}

TEST(MemoryFolder, LeavesEveryPathOutsideItsRootToTheDisk) {
    const TempPath dir("memory-outside");
    fs::create_directories(dir.path / "held");
    std::ofstream(dir.path / "kept") << "real";
    std::ofstream(dir.path / "held" / "hidden") << "on disk";
    {
        MemoryFolder memory(dir / "held");
        EXPECT_EQ(eng::files::readAllText(dir / "kept"), "real");
        EXPECT_TRUE(eng::files::directoryExists(dir.path.string()));
        EXPECT_EQ(eng::files::folderEntries(dir.path.string()), (std::vector<std::string>{"held", "kept"}));
        // Beside the root, under a name it starts with, and reached from it by "..": all real.
        for (const char* beside : {"heldover", "held/../over"}) {
            ASSERT_TRUE(eng::files::writeAllText(dir / beside, beside)) << beside;
            EXPECT_EQ(realText(dir.path / beside), beside);
        }
        EXPECT_TRUE(eng::files::remove(dir / "kept"));
        EXPECT_FALSE(fs::exists(dir.path / "kept"));
        // The real folder under the root is out of sight, and untouched.
        EXPECT_FALSE(eng::files::exists(dir / "held/hidden"));
        EXPECT_FALSE(eng::files::remove(dir / "held/hidden"));
        ASSERT_TRUE(eng::files::createDirectory(dir / "held"));
        ASSERT_TRUE(eng::files::writeAllText(dir / "held/hidden", "in memory"));
        EXPECT_EQ(eng::files::readAllText(dir / "held/hidden"), "in memory");
        EXPECT_EQ(realText(dir.path / "held" / "hidden"), "on disk");
    }
    EXPECT_EQ(eng::files::readAllText(dir / "held/hidden"), "on disk");
}

TEST(MemoryFolder, ItsPathsAreRealAgainOnceItEndsAndANewOneStartsEmpty) {
    const TempPath dir("memory-ends");
    fs::create_directories(dir.path / "data");
    std::ofstream(dir.path / "data" / "data.da") << "3";
    {
        MemoryFolder memory(dir.path.string());
        EXPECT_EQ(memory.root(), dir.path.string());
        EXPECT_FALSE(eng::files::directoryExists(dir / "data")) << "a new install's folder";
        ASSERT_TRUE(eng::files::createDirectory(dir / "data"));
        ASSERT_TRUE(eng::files::writeAllText(dir / "data/data.da", "9"));
        ASSERT_TRUE(eng::files::writeAllText(dir / "data/data.er", "5"));
        {
            MemoryFolder inner(dir / "data");  // the later of two over one path answers
            EXPECT_FALSE(eng::files::exists(dir / "data/data.da"));
            EXPECT_TRUE(eng::files::directoryExists(dir.path.string()));
        }
        EXPECT_EQ(eng::files::readAllText(dir / "data/data.da"), "9");
    }
    EXPECT_EQ(eng::files::readAllText(dir / "data/data.da"), "3");
    EXPECT_FALSE(eng::files::exists(dir / "data/data.er"));
    EXPECT_EQ(eng::files::folderEntries(dir / "data"), (std::vector<std::string>{"data.da"}));
    MemoryFolder again(dir.path.string());
    EXPECT_FALSE(eng::files::directoryExists(dir / "data"));
    EXPECT_EQ(eng::files::readAllText(dir / "data/data.da"), std::nullopt);
}

// The web build carries what the observer hears to the browser's storage: nothing of a folder
// in memory is meant to last, there or on disk.
TEST(MemoryFolder, ASaveWrittenIntoItNeverReachesTheDiskNorTheObserver) {
    const TempPath dir("memory-save");
    std::vector<std::string> heard;
    eng::files::writeObserver() = [&heard](const std::string& path) { heard.push_back(path); };
    {
        MemoryFolder memory(dir.path.string());
        ASSERT_TRUE(eng::files::createDirectory(dir / "data"));
        ASSERT_TRUE(eng::files::writeAllText(dir / "data/data.da", kBom + "2"));
        EXPECT_EQ(eng::files::readAtMost(dir / "data/data.da", 257), kBom + "2");
        EXPECT_TRUE(eng::files::remove(dir / "data/data.da"));
        ASSERT_TRUE(eng::files::writeAllText(dir / "data/data.er", "1"));
        EXPECT_FALSE(fs::exists(dir.path));
    }
    EXPECT_FALSE(fs::exists(dir.path));
    EXPECT_TRUE(heard.empty()) << heard.front();
    // A real write beside it is still heard.
    fs::create_directories(dir.path);
    ASSERT_TRUE(eng::files::writeAllText(dir / "real", "1"));
    eng::files::writeObserver() = nullptr;
    EXPECT_EQ(heard, (std::vector<std::string>{dir / "real"}));
}

}  // namespace
