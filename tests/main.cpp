// The test runner: every test starts and ends in a clean process state (no bus keys, no
// managers, no assets, default layers and font metrics, no debug lines, no current world), so
// that each passes alone, in any order and shuffled in one process.
#include <gtest/gtest.h>

#include "game/game/process_state.h"

namespace {

class CleanProcessAroundEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { sanshi::ResetProcessState(); }
    void OnTestEnd(const ::testing::TestInfo&) override { sanshi::ResetProcessState(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanProcessAroundEachTest);
    return RUN_ALL_TESTS();
}
