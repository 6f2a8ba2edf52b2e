#include "game/core/time_action.h"

#include "engine/core/log.h"

namespace sanshi {

void TimeAction::onCreate() {
    Instance = this;
}

TimeAction* TimeAction::host() {
    TimeAction* h = Instance.get();
    if (!h) eng::log::info("请挂载TimeAction脚本");
    return h;
}

void TimeAction::Delay(float t, eng::Action<> action) {
    if (TimeAction* h = host()) h->DelayT(std::move(action), t);
}

void TimeAction::DelayT(eng::Action<> action, float t) {
    startRoutine(DelayRoutine(std::move(action), t));
}

eng::Routine TimeAction::DelayRoutine(eng::Action<> action, float t) {
    // Always suspends first, so even a delay of 0 runs on a later frame, never inside Delay.
    co_await eng::waitSeconds(t);
    action.invokeIfAny();
}

}  // namespace sanshi
