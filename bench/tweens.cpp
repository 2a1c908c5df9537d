// One frame with thousands of running tweens: float getter/setter tweens, transform moves
// and sequences, the mixes the HUD flights and UI animations produce. A frame must not
// allocate once the tweens run (they loop forever here, so none is created or freed).
#include "platform/core/Core.h"
#include "platform/tween/TweenManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_FloatTweens(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    Engine::FakeClock clock;
    Engine::World world({&clock, &clock});
    world.Module<Engine::TweenManager>();
    const int n = static_cast<int>(state.range(0));
    std::vector<float> values(n, 0.0f);
    for (int i = 0; i < n; ++i) {
        float* v = &values[i];
        Engine::Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f + 0.001f * (i % 500))
            .SetEase(static_cast<Engine::Ease>(i % 31))
            .SetLoops(-1, Engine::LoopType::Yoyo);
    }
    for (auto _ : state) {
        clock.Advance(0.016);
        world.Frame();
    }
    benchmark::DoNotOptimize(values.data());
    state.counters["tweens"] = n;
}

void BM_TransformTweens(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    Engine::FakeClock clock;
    Engine::World world({&clock, &clock});
    world.Module<Engine::TweenManager>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Engine::GameObject* go = world.CreateGameObject("unit");
        if (i % 5 == 0) {
            Engine::Sequence::Create()
                .Append(Engine::Tween::Scale(*go->transform, 1.2f, 0.15f))
                .Append(Engine::Tween::Scale(*go->transform, 1.0f, 0.1f))
                .SetLoops(-1);
        } else {
            Engine::Tween::Move(*go->transform, Engine::Vector3(1, 2, 3), 0.4f).SetLoops(-1, Engine::LoopType::Yoyo);
        }
    }
    for (auto _ : state) {
        clock.Advance(0.016);
        world.Frame();
    }
    state.counters["tweens"] = n;
}

} // namespace

BENCHMARK(BM_FloatTweens)->Arg(5000);
BENCHMARK(BM_TransformTweens)->Arg(5000);
BENCHMARK_MAIN();
