// The sound switch: on the start screen and in level select, one press silences music and effects
// together and the game remembers it in its own file ("sound.da": "1" or "0", written as the
// progress is); the next start reads it back. A run started silent stays silent; its switch
// shows and changes the remembered setting as in any run.
#include "game/game/sound_setting.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/scenes.h"
#include "engine/core/log.h"
#include "game/flow/flow_world.h"
#include "game/flow/process_ids.h"
#include "game/ui/sound_button.h"
#include "test_content.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using flowtest::kBom;
using sanshi::GameManager;
using sanshi::SoundButton;

// One start of the game with its real scene list, brought to a start screen that can be tapped.
// Several runs made one after another on the same DataDir act as successive starts of the game,
// since the folder is all they are given in common.
struct GameRun {
    std::unique_ptr<FlowWorld> f;
    explicit GameRun(const DataDir& data, bool mute = false) {
        f = std::make_unique<FlowWorld>(data);
        sanshi::StartOptions options = testcontent::options();
        // Has to be set before buildList, which takes the options.
        options.mute = mute;
        flowtest::StartGame(*f, sanshi::buildList(options));
        f->frames(1);
        // The consent panel covers the start screen until the player agrees.
        if (eng::GameObject* agree = f->find("Agree"); agree && agree->activeInHierarchy()) f->tap(*agree);
    }
    eng::AudioSystem& Audio() { return f->world.system<eng::AudioSystem>(); }
    // Looks the button up on each call, because a scene load brings another one. The result is
    // dereferenced unchecked, so the active scene must contain a SoundButton.
    eng::GameObject& Switch() { return *f->find("SoundButton"); }
    std::string Caption() { return Switch().getComponent<SoundButton>()->caption->text; }
    // The extra frame lets the tap take effect before a test looks at caption, volume or file.
    void Press() {
        f->tap(Switch());
        f->frames(1);
    }
};

TEST(SoundSwitch, APressSilencesEverythingIsRememberedAndTheNextStartReadsItBack) {
    DataDir data;
    {
        // The block ends this run before the next begins, so the second can learn of the press
        // only through the file.
        GameRun run(data);
        EXPECT_EQ(run.Caption(), SoundButton::kOnText) << "sound is on at the first start";
        EXPECT_FLOAT_EQ(run.Audio().heardVolume(), 1);
        EXPECT_FALSE(data.exists(sanshi::sound::kFileName)) << "nothing written before the player switches";
        run.Press();
        EXPECT_EQ(run.Caption(), SoundButton::kOffText);
        EXPECT_FLOAT_EQ(run.Audio().heardVolume(), 0);
        EXPECT_EQ(data.read(sanshi::sound::kFileName), std::string(kBom) + "0");
    }
    {
        GameRun run(data);
        EXPECT_EQ(run.Caption(), SoundButton::kOffText);
        EXPECT_FLOAT_EQ(run.Audio().heardVolume(), 0);
        // Level select has the same switch; on there, on everywhere.
        GameManager::LoadLevel(0);
        // Waits out the fade. Scene 1 must be active before the switch is looked up again, or the
        // test would press the one on the start screen.
        run.f->settle();
        ASSERT_EQ(run.f->world.activeSceneIndex(), 1);
        EXPECT_EQ(run.Caption(), SoundButton::kOffText);
        run.Press();
        EXPECT_EQ(run.Caption(), SoundButton::kOnText);
        EXPECT_FLOAT_EQ(run.Audio().heardVolume(), 1);
        EXPECT_EQ(data.read(sanshi::sound::kFileName), std::string(kBom) + "1");
    }
    // A third start, back on the start screen, shows that the press made in level select was
    // remembered as well.
    GameRun again(data);
    EXPECT_EQ(again.Caption(), SoundButton::kOnText);
}

// A silent run (--mute) silences that run only: its switch shows the remembered setting and
// changes it as in any run, and the change is heard from the next run started with sound.
TEST(SoundSwitch, ASilentRunStaysSilentWhileItsSwitchShowsAndChangesTheRememberedSetting) {
    DataDir data;
    data.write(sanshi::sound::kFileName, std::string(kBom) + "1");
    {
        GameRun run(data, /*mute=*/true);
        EXPECT_TRUE(run.Audio().muted());
        EXPECT_FLOAT_EQ(run.Audio().heardVolume(), 0);
        EXPECT_EQ(run.Caption(), SoundButton::kOnText) << "the remembered setting";
        EXPECT_TRUE(run.Switch().getComponent<eng::Button>()->interactable());
        run.Press();
        EXPECT_EQ(run.Caption(), SoundButton::kOffText);
        EXPECT_FALSE(GameManager::SoundOn);
        EXPECT_EQ(data.read(sanshi::sound::kFileName), std::string(kBom) + "0");
        run.Press();
        EXPECT_EQ(run.Caption(), SoundButton::kOnText);
        EXPECT_EQ(data.read(sanshi::sound::kFileName), std::string(kBom) + "1");
        EXPECT_TRUE(run.Audio().muted()) << "switched on, the silent run stays silent";
        EXPECT_FLOAT_EQ(run.Audio().heardVolume(), 0);
        run.Press();  // off again, for the next run
        EXPECT_EQ(data.read(sanshi::sound::kFileName), std::string(kBom) + "0");
    }
    {
        GameRun run(data);
        EXPECT_EQ(run.Caption(), SoundButton::kOffText) << "what the silent run switched";
        EXPECT_FLOAT_EQ(run.Audio().heardVolume(), 0);
        EXPECT_FALSE(run.Audio().muted());
    }
    {
        GameRun run(data, /*mute=*/true);
        EXPECT_EQ(run.Caption(), SoundButton::kOffText);
        run.Press();
        EXPECT_EQ(run.Caption(), SoundButton::kOnText);
        EXPECT_FLOAT_EQ(run.Audio().heardVolume(), 0);
    }
    GameRun run(data);
    EXPECT_EQ(run.Caption(), SoundButton::kOnText);
    EXPECT_FLOAT_EQ(run.Audio().heardVolume(), 1);
}

TEST(SoundSettingFile, ReadsOnOffAndTakesAnythingElseAsOnWithAWarning) {
    // warned keeps two cases apart that both give sound on: a missing file is normal and stays
    // quiet, while an unusable one is logged.
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // nullopt: no file
        bool on;
        bool warned;
    };
    // The 4096 zeros would mean off if a part of them were taken as the number; the length alone
    // makes the file unusable, so sound stays on with a warning.
    const Case cases[] = {
        {"no file yet", std::nullopt, true, false},
        {"off", std::string(kBom) + "0", false, false},
        {"on", std::string(kBom) + "1", true, false},
        {"off without the byte-order mark", "0", false, false},
        {"another number", std::string(kBom) + "2", true, true},
        {"letters", "off", true, true},
        {"empty", "", true, true},
        {"far too long", std::string(4096, '0'), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir data;
        if (c.bytes) data.write(sanshi::sound::kFileName, *c.bytes);
        eng::log::Capture logs;
        // The function takes the folder, not the file; it is the same folder in which DataDir
        // writes and reads by name.
        EXPECT_EQ(sanshi::sound::ReadSoundOn(data.path + "/data"), c.on);
        EXPECT_EQ(logs.count(eng::log::Level::Warning) > 0, c.warned);
        if (c.bytes) {
            EXPECT_EQ(data.read(sanshi::sound::kFileName), *c.bytes) << "read, never rewritten";
        }
    }
}

TEST(SoundSettingFile, IsWrittenWholeIntoAFreshFolderAndLeftoversOfACutWriteGo) {
    DataDir data;
    const std::string dir = data.path + "/data";
    ASSERT_FALSE(std::filesystem::exists(dir));
    ASSERT_TRUE(sanshi::sound::WriteSoundOn(dir, false));
    EXPECT_EQ(data.read(sanshi::sound::kFileName), std::string(kBom) + "0");
    data.write(std::string(sanshi::sound::kFileName) + ".tmp999999999",
               "1");  // a write cut short, by a process id no system gives
    EXPECT_FALSE(sanshi::sound::ReadSoundOn(dir));
    EXPECT_FALSE(data.exists(std::string(sanshi::sound::kFileName) + ".tmp999999999"));
    ASSERT_TRUE(sanshi::sound::WriteSoundOn(dir, true));
    EXPECT_TRUE(sanshi::sound::ReadSoundOn(dir));
}

// One start clears what cut-short writes of every save file left in the data folder, and
// nothing else: a file whose name only resembles a leftover stays.
TEST(SoundSettingFile, GameStartRemovesTheLeftoversOfEverySaveFileAndKeepsOtherFiles) {
    DataDir data;
    data.write("data.da", "3");
    data.write(sanshi::sound::kFileName, "0");
    const std::string ended = std::to_string(flowtest::EndedProcessId());
    const struct {
        std::string name;
        bool leftover;
    } files[] = {
        {"data.da.tmp" + ended, true},
        {"data.er.tmp" + ended, true},
        {std::string(sanshi::sound::kFileName) + ".tmp" + ended, true},
        {"data.da.tm", false},
        {"notes.tmp1", false},
        {"xdata.da.tmp1", false},
    };
    for (const auto& file : files) data.write(file.name, "1");
    GameRun run(data);
    EXPECT_EQ(GameManager::LevelMax, 3);
    EXPECT_FALSE(GameManager::SoundOn) << "the setting is still read after the leftovers went";
    for (const auto& file : files) EXPECT_EQ(data.exists(file.name), !file.leftover) << file.name;
}

}  // namespace
