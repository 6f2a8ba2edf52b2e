// Costs of a bus run (one lookup and a walk over the callbacks) and of a frame in which many
// tweens run, the two framework pieces every level leans on.
#include <benchmark/benchmark.h>

#include "engine/scene/world.h"
#include "game/core/message_manager.h"
#include "game/tween/transform_animations.h"

namespace {

struct Receiver {
    int hits = 0;
    void Hit() { ++hits; }
};

// A projection key with one callback per block of a large level.
void BM_BusRun(benchmark::State& state) {
    sanshi::MessageManager::Clear();
    std::vector<Receiver> receivers(static_cast<size_t>(state.range(0)));
    for (auto& r : receivers)
        sanshi::MessageManager::BindAction(sanshi::MsgKey::MoveToRight, eng::Action<>(&r, &Receiver::Hit));
    for (auto _ : state) sanshi::MessageManager::Run(sanshi::MsgKey::MoveToRight);
    benchmark::DoNotOptimize(receivers.front().hits);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    sanshi::MessageManager::Clear();
}
BENCHMARK(BM_BusRun)->Arg(1)->Arg(100)->Arg(1000);

// One frame of a world in which `n` looped transform tweens run.
void BM_TweenFrame(benchmark::State& state) {
    eng::World world;
    world.step(1.0f / 60.0f);
    for (int i = 0; i < state.range(0); ++i) {
        sanshi::TransfromAnimation* anim = nullptr;
        world.batch([&] {
            anim = world.createObject("Coin")->addComponent<sanshi::TransfromAnimation>();
            sanshi::TransfromAnim spin;
            spin.property = sanshi::TramsformProperty::Rotate;
            spin.vector3 = {0, 1, 0};
            spin.curve = eng::AnimationCurve::linear(0, 0, 1, 360);
            spin.loop = true;
            anim->anims = {spin};
        });
        anim->Play();
    }
    for (auto _ : state) world.step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenFrame)->Arg(10)->Arg(1000);

}  // namespace
