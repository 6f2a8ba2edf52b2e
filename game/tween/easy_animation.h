// The generic tween component: an array of records of kind T, at most one of them running at a
// time in a routine owned by the component. Each concrete kind says only how a record is applied
// at a progress between 0 and 1.
//
// One run: apply progress t / lifeTime, add the frame's delta to t; once t is strictly greater
// than lifeTime, run the end callbacks, then either start over at 0 (loop) or apply progress 1
// and end. The first application happens inside Play. Stop ends a run where it stands, without
// end callbacks or a final application; so does switching the object off.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/action.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/tween/easy_anim.h"

namespace sanshi {

template <class T>
class EasyAnimation : public eng::Component {
    static_assert(std::is_base_of_v<EasyAnimBase, T>, "records derive from EasyAnimBase");

public:
    std::vector<T> anims;

    void Play() { Play(0); }
    // Out-of-range numbers are ignored; a running record then keeps running.
    void Play(int id) {
        if (id >= 0 && static_cast<size_t>(id) < anims.size()) Play(anims[static_cast<size_t>(id)]);
    }
    // Adds after the callbacks already bound; they all run at every end of that record.
    void BindEndAction(int animID, eng::Action<> action) {
        if (animID >= 0 && static_cast<size_t>(animID) < anims.size())
            anims[static_cast<size_t>(animID)].endAction += action;
    }
    virtual void Stop() {
        ++runs_;  // also ends a run that is still inside its first step
        if (animCoroutine.isSet()) stopRoutine(animCoroutine);
        animCoroutine.reset();
    }
    // Whether a record is running.
    bool isPlaying() const { return animCoroutine.running(); }

protected:
    EasyAnimation() = default;

    void onCreate() override {
        for (T& a : anims)
            if (!a.targetObject) a.targetObject = &gameObject();
    }
    void onEnable() override {
        for (size_t id = 0; id < anims.size(); ++id)
            if (anims[id].playOnEnable) Play(static_cast<int>(id));
    }

    // `anim` is one of `anims`; the run reads it afresh at every step.
    void Play(T& anim) {
        Stop();
        const std::uint64_t run = ++runs_;
        const size_t index = static_cast<size_t>(&anim - anims.data());
        eng::RoutineHandle h = startRoutine(RunAnim(index, run));
        if (run == runs_)
            animCoroutine = h.running() ? h : eng::RoutineHandle();
        else if (h.running())
            stopRoutine(h);  // its first step's end callback started or stopped another run
    }

    virtual void ApplyAnim(const T& anim, float process) {
        (void)anim;
        (void)process;
    }

    eng::RoutineHandle animCoroutine;

private:
    static float progress(float t, float lifeTime) { return lifeTime > 0 ? t / lifeTime : 1.0f; }

    eng::Routine RunAnim(size_t index, std::uint64_t run) {
        float t = 0;
        for (;;) {
            if (index >= anims.size()) co_return;
            ApplyAnim(anims[index], progress(t, anims[index].lifeTime));
            t += world().time().deltaTime;
            if (t > anims[index].lifeTime) {
                anims[index].endAction.invokeIfAny();
                if (index >= anims.size()) co_return;
                if (anims[index].loop) {
                    t = 0;
                } else {
                    ApplyAnim(anims[index], 1.0f);
                    // A callback may have started another run; its handle stays.
                    if (run == runs_) animCoroutine.reset();
                    co_return;
                }
            }
            co_await eng::nextFrame();
        }
    }

    std::uint64_t runs_ = 0;  // counts Play and Stop calls, to tell this run from a later one
};

}  // namespace sanshi
