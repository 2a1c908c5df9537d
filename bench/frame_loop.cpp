// One frame of the loop with components that override Update and many that do not: the
// second group must not cost anything per frame once the first frame has sorted them out.
#include "platform/core/Core.h"

#include <benchmark/benchmark.h>

namespace {

struct Ticking : Engine::Component {
    int n = 0;
    void Update() override { ++n; }
};
struct Idle : Engine::Component {};

void BuildWorld(Engine::World& world, int ticking, int idle) {
    const int perObject = 10;
    for (int i = 0; i < ticking; ++i) world.CreateGameObject("t")->AddComponent<Ticking>();
    for (int i = 0; i < idle; i += perObject) {
        Engine::GameObject* go = world.CreateGameObject("i");
        for (int k = 0; k < perObject; ++k) go->AddComponent<Idle>();
    }
}

void BM_Frame(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    Engine::FakeClock clock;
    Engine::World world({&clock, &clock});
    BuildWorld(world, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    clock.Advance(0.016);
    world.Frame(); // first frame: Start and the removal of idle components from the lists
    for (auto _ : state) {
        clock.Advance(0.016);
        world.Frame();
    }
    state.counters["listed"] = static_cast<double>(world.UpdateListSize());
}

} // namespace

// 10,000 updating components alone, then with 100,000 idle ones: the times should match.
BENCHMARK(BM_Frame)->Args({10000, 0})->Args({10000, 100000})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
