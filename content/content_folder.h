// The one folder everything the game loads comes from: the levels and their solutions, the hint
// pictures, the configuration and the font subset (the sounds are made in memory). It is found at run
// time, never compiled in, so an installed or moved game still finds its content:
//   1. the folder given on the command line (--content DIR)
//   2. the environment variable SANSHI_CONTENT
//   3. ../share/sanshi beside the executable (the installed layout: bin/ and share/sanshi/)
//   4. ../content beside the executable (a build tree: build/app/sanshi, build/tests/...)
#pragma once

#include <string>
#include <vector>

namespace sanshi {

struct ContentFolder {
    std::string dir;      // the folder chosen: the first that exists, else the first candidate
    std::string problem;  // one line naming the folder and what is missing; empty when sound
    explicit operator bool() const { return problem.empty(); }
};

// `given` is the command line's folder (empty if none), `executable` the program's own path.
std::vector<std::string> contentFolderCandidates(const std::string& given, const std::string& executable);
ContentFolder findContentFolder(const std::string& given, const std::string& executable);

// Empty when `dir` holds what the game cannot start without (a first level, the configuration,
// the font); otherwise one line naming the folder and the missing files.
std::string checkContentFolder(const std::string& dir);

// Levels ship as consecutive files levels/01.json, 02.json, ...; the first gap ends the list.
int shippedLevelCount(const std::string& dir);
// One line naming what ends the list before a level file that is there: a gap (03.json missing
// while 05.json is there) or a level file that is no regular file (a FIFO, a folder, a link that
// leads nowhere or in a loop), and which levels are played. Empty when nothing is left out.
std::string levelListProblem(const std::string& dir);

// While one lives, the content folder `dir` is taken as unchanging: its check, its level count
// and its level list's problem are made once, when it is made, and answered from memory at every
// game start after that (a check run starts the game once per level over the same folder).
// Other folders are looked at as always; when one is made while another lives, the newer one
// holds until it ends.
class HeldContentFolder {
public:
    explicit HeldContentFolder(std::string dir);
    ~HeldContentFolder();
    HeldContentFolder(const HeldContentFolder&) = delete;
    HeldContentFolder& operator=(const HeldContentFolder&) = delete;

    const std::string dir;
    const std::string problem;
    const int levelCount;
    const std::string levelProblem;

private:
    const HeldContentFolder* outer_;
};

std::string picturesFolder(const std::string& dir);
std::string configFile(const std::string& dir);
std::string fontFile(const std::string& dir);

}  // namespace sanshi
