// Physics queries among a level's worth of colliders: the player's and zombies' target search
// (OverlapSphere, radius 3, among 2,000 colliders), a camera ray, and the per-frame transform
// sync those queries rely on.
#include "platform/physics/Physics.h"
#include "platform/core/Core.h"
#include "platform/physics/Collider.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// The world is given the address of clock, so clock is declared first: members are destroyed in
// reverse order, and the world goes before the clock it reads. physics points at a module the
// world owns and is usable only while world lives.
struct Level {
    Engine::FakeClock clock;
    std::unique_ptr<Engine::World> world;
    Engine::Physics* physics = nullptr;

    explicit Level(int colliders) {
        Engine::Log::SetConsoleEnabled(false);
        world = std::make_unique<Engine::World>(Engine::WorldOptions{&clock, &clock});
        physics = &world->Module<Engine::Physics>();
        Engine::GameObject* ground = world->CreateGameObject("Ground");
        ground->layer = 7;
        // The box is 1 high and centred at -0.5, so its top face lies at y = 0.
        ground->transform->SetPosition({0, -0.5f, 0});
        ground->AddComponent<Engine::BoxCollider>()->size = {200, 1, 200};
        // Trees, rocks and crates over a 100 × 100 area, as in the on-foot level.
        std::mt19937 rng(1);
        // The fixed seed repeats the same scene from run to run, which keeps timings comparable.
        std::uniform_real_distribution<float> pos(-50, 50), size(0.3f, 1.5f);
        for (int i = 0; i < colliders; ++i) {
            Engine::GameObject* go = world->CreateGameObject("Prop");
            go->layer = 9;
            go->transform->SetPosition({pos(rng), 0.5f, pos(rng)});
            // Shapes take turns: 2,000 props give 667 spheres, 667 boxes and 666 capsules, with
            // the ground as one collider more.
            if (i % 3 == 0)
                go->AddComponent<Engine::SphereCollider>()->radius = size(rng);
            else if (i % 3 == 1)
                go->AddComponent<Engine::BoxCollider>()->size = Engine::Vector3(size(rng) * 2);
            else
                go->AddComponent<Engine::CapsuleCollider>()->radius = size(rng) * 0.5f;
        }
    }
};

void BM_OverlapSphere(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    std::vector<Engine::Collider*> results;
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> pos(-45, 45);
    // 256 is a power of two, so `i++ & 255` below wraps from 255 to 0 without a division. Another
    // size needs another mask.
    std::vector<Engine::Vector3> centers(256);
    for (auto& c : centers)
        c = {pos(rng), 0.5f, pos(rng)};
    size_t i = 0, found = 0;
    for (auto _ : state) {
        level.physics->OverlapSphere(centers[i++ & 255], 3.0f, results);
        found += results.size();
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_Raycast(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> pos(-45, 45);
    // Each ray drops 20 and moves 15 forward before it meets y = 0, a length of 25, well under the
    // limit of 100. Starting 15 back in z therefore puts the ground points within ±45.
    std::vector<Engine::Ray> rays(256);
    for (auto& r : rays)
        r = {{pos(rng), 20.0f, pos(rng) - 15.0f}, Engine::VectorMath::Normalized({0, -1, 0.75f})};
    size_t i = 0;
    Engine::RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(level.physics->Raycast(rays[i++ & 255], hit, 100.0f));
}

// Nothing moves between the calls, so the loop times a sync over unchanged transforms.
void BM_SyncTransforms(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state)
        level.physics->SyncTransforms();
}

} // namespace

BENCHMARK(BM_OverlapSphere)->Arg(2000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Raycast)->Arg(2000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SyncTransforms)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
