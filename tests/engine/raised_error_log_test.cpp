// The log line the engine writes for an exception it caught keeps the exception itself, so a
// check can ask for its type instead of reading its text.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace {

// A type of its own tells this exception apart from any other runtime_error, while its text can
// still be searched for in the log line.
struct OwnError : std::runtime_error {
    OwnError() : std::runtime_error("own error") {}
};

struct Raiser : eng::Component {
    bool inUpdate = false, inRoutine = false;
    void onUpdate() override {
        if (inUpdate) throw OwnError();
    }
    // The throw sits after the co_await, so it is raised when the world resumes the routine, not
    // while Raise() is being called.
    eng::Routine Raise() {
        co_await eng::nextFrame();
        throw OwnError();
    }
};

// An exception_ptr shows its type only by being rethrown and caught. A null pointer and an
// exception of another type both give false.
bool isOwnError(const std::exception_ptr& raised) {
    try {
        if (raised) std::rethrow_exception(raised);
    } catch (const OwnError&) {
        return true;
    } catch (...) {
    }
    return false;
}

TEST(RaisedErrorLog, HooksRoutinesAndGuardedCallsReportTheExceptionTheyCaught) {
    struct Case {
        const char* where;
        std::function<void(eng::World&, Raiser&)> raise;
    };
    const Case cases[] = {
        {"every-frame hook", [](eng::World& w, Raiser& r) { r.inUpdate = true, w.step(0.1f); }},
        {"routine step", [](eng::World& w, Raiser& r) { r.startRoutine(r.Raise()), w.step(0.1f); }},
        {"guarded call", [](eng::World&, Raiser&) { eng::World::guarded("click", [] { throw OwnError(); }); }},
    };
    for (const Case& c : cases) {
        eng::World world;
        auto* raiser = world.createObject("Raiser")->addComponent<Raiser>();
        // This step runs with inUpdate still false and before the capture exists, so the count
        // below covers only what the case itself raises. Each case gets a new world, which keeps a
        // failed hook or routine out of the next one.
        world.step(0.1f);
        eng::log::Capture log;
        c.raise(world, *raiser);
        ASSERT_EQ(log.count(eng::log::Level::Error), 1u) << c.where;
        EXPECT_NE(log.entries[0].text.find("own error"), std::string::npos) << c.where;
        EXPECT_TRUE(isOwnError(log.entries[0].raised)) << c.where;
    }
}

TEST(RaisedErrorLog, AnErrorLineWrittenByHandCarriesNoException) {
    eng::log::Capture log;
    eng::log::error("no such level file");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].raised, nullptr);
}

}  // namespace
