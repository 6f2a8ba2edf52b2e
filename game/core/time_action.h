// Delayed actions: any code asks for a callback to run some seconds of game time from now,
// without a routine of its own. One host component, reached through a static reference, owns
// one routine per request, so the caller may be destroyed while the delay runs; the request
// ends unrun only when the host is switched off or destroyed first.
#pragma once

#include <type_traits>

#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"

namespace sanshi {

class TimeAction : public eng::Component {
public:
    // The callback runs with no argument after `t` seconds.
    static void Delay(float t, eng::Action<> action);
    // The callback runs with `val` as it was when the request was made.
    template <class T>
    static void Delay(float t, eng::Action<T> action, std::type_identity_t<T> val);
    template <class T1, class T2>
    static void Delay(float t, eng::Action<T1, T2> action, std::type_identity_t<T1> val1,
                      std::type_identity_t<T2> val2);

protected:
    void onCreate() override;

private:
    // The host: set by every host on creation (the last one made wins), never cleared; reads
    // absent before the first host and once that host is destroyed.
    static inline eng::Ref<TimeAction> Instance;
    // The live host, or nullptr after writing the log line that asks for one.
    static TimeAction* host();

    void DelayT(eng::Action<> action, float t);
    template <class T>
    void DelayT(eng::Action<T> action, T val, float t);
    template <class T1, class T2>
    void DelayT(eng::Action<T1, T2> action, T1 val1, T2 val2, float t);

    // The routines; arguments by value so that the frame holds its own copies.
    static eng::Routine DelayRoutine(eng::Action<> action, float t);
    template <class T>
    static eng::Routine DelayRoutine(eng::Action<T> action, T val, float t);
    template <class T1, class T2>
    static eng::Routine DelayRoutine(eng::Action<T1, T2> action, T1 val1, T2 val2, float t);
};

// ---- template definitions ----

template <class T>
void TimeAction::Delay(float t, eng::Action<T> action, std::type_identity_t<T> val) {
    if (TimeAction* h = host()) h->DelayT<T>(std::move(action), std::move(val), t);
}

template <class T1, class T2>
void TimeAction::Delay(float t, eng::Action<T1, T2> action, std::type_identity_t<T1> val1,
                       std::type_identity_t<T2> val2) {
    if (TimeAction* h = host()) h->DelayT<T1, T2>(std::move(action), std::move(val1), std::move(val2), t);
}

template <class T>
void TimeAction::DelayT(eng::Action<T> action, T val, float t) {
    startRoutine(DelayRoutine<T>(std::move(action), std::move(val), t));
}

template <class T1, class T2>
void TimeAction::DelayT(eng::Action<T1, T2> action, T1 val1, T2 val2, float t) {
    startRoutine(DelayRoutine<T1, T2>(std::move(action), std::move(val1), std::move(val2), t));
}

template <class T>
eng::Routine TimeAction::DelayRoutine(eng::Action<T> action, T val, float t) {
    co_await eng::waitSeconds(t);
    action.invokeIfAny(val);
}

template <class T1, class T2>
eng::Routine TimeAction::DelayRoutine(eng::Action<T1, T2> action, T1 val1, T2 val2, float t) {
    co_await eng::waitSeconds(t);
    action.invokeIfAny(val1, val2);
}

}  // namespace sanshi
