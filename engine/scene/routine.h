// Stepped routines as C++20 coroutines.
//
//   eng::Routine Blink(Light* l) {
//       for (;;) { l->toggle(); co_await eng::waitSeconds(0.5f); }
//   }
//   handle = startRoutine(Blink(light));
//
// Starting a routine runs its first step at once, up to its first suspension, before the start
// call returns. `co_await nextFrame()` resumes in the next frame; `co_await waitSeconds(t)` in the
// first later frame whose game time has reached the wake time. Routines resume after the
// every-frame hooks, once per frame, in start order. A stopped routine never resumes; one stopped
// from inside its own step finishes that step. A routine ends with its owner when the owner's
// scene object is switched off or destroyed. An exception in a step is logged and ends the routine.
#pragma once

#include "engine/core/coroutine.h"
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace eng {

class Component;
class World;

struct NextFrame {};
struct WaitSeconds {
    float seconds = 0;
};
inline NextFrame nextFrame() { return {}; }
inline WaitSeconds waitSeconds(float s) { return {s}; }

struct RoutineState;

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        co::suspend_always await_transform(NextFrame);
        co::suspend_always await_transform(WaitSeconds w);
    };

    Routine() = default;
    explicit Routine(co::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    co::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

private:
    co::coroutine_handle<promise_type> handle_;
};

// What a suspended routine waits for.
enum class WaitKind : std::uint8_t { NextFrame, Seconds };

struct RoutineState {
    co::coroutine_handle<Routine::promise_type> handle;
    Component* owner = nullptr;
    World* world = nullptr;
    std::uint64_t order = 0;       // start order
    WaitKind wait = WaitKind::NextFrame;
    std::uint64_t suspendFrame = 0;  // frame in which it last suspended
    double wakeTime = 0;           // game time for WaitKind::Seconds
    bool running = false;          // inside a step right now
    bool finished = false;         // ran to the end, raised, or was stopped
};

// The owner's handle to a routine. `isSet` says whether it was ever given a routine (and not
// reset), like a stored routine reference; `running` whether that routine is still alive.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)), set_(true) {}
    bool running() const {
        auto s = state_.lock();
        return s && !s->finished;
    }
    bool isSet() const { return set_; }
    std::shared_ptr<RoutineState> lock() const { return state_.lock(); }
    void reset() {
        state_.reset();
        set_ = false;
    }

private:
    std::weak_ptr<RoutineState> state_;
    bool set_ = false;
};

}  // namespace eng
