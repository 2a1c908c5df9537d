// Zombies on foot: 500 navmesh agents that get a new destination every fixed step, as the
// chasing zombies do. One iteration is one 0.02 s frame: 500 SetDestination calls, one fixed
// step and the crowd update that moves every agent. Also the level's mesh built and read back.
#include "platform/core/Core.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSettings.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int CHASE_STEPS = 1500; // 30 s of play

struct Horde {
    Engine::FakeClock clock;
    std::unique_ptr<Engine::World> world;
    std::vector<Engine::NavMeshAgent*> agents;

    // crowdLod false: every SetDestination plans at once and every agent steers fully (the
    // baseline the chaser settings are measured against).
    Horde(int count, Engine::ObstacleAvoidanceType avoidance, bool crowdLod = true) {
        Engine::Log::SetConsoleEnabled(false);
        world = std::make_unique<Engine::World>(Engine::WorldOptions{&clock, &clock});
        Engine::GameObject* ground = world->CreateGameObject("Ground");
        ground->layer = 7;
        ground->transform->SetPosition({0, -0.5f, 0});
        ground->AddComponent<Engine::BoxCollider>()->size = {120, 1, 120};
        for (int i = 0; i < 40; ++i) { // trees and rocks to path round
            Engine::GameObject* go = world->CreateGameObject("Tree");
            go->layer = 9;
            go->transform->SetPosition({-45.0f + (i % 8) * 12.5f, 1, -40.0f + (i / 8) * 20.0f});
            go->AddComponent<Engine::BoxCollider>()->size = {2, 2, 2};
        }
        Engine::NavMeshSettings settings;
        settings.walkableLayers = {"7"};
        settings.maxAgents = count;
        if (!crowdLod) {
            settings.retargetDistance = settings.retargetShare = 0.0f;
            settings.nearAgentDistance = settings.farAgentDistance = 0.0f;
            settings.replansPerStep = 0;
        }
        world->Module<Engine::NavMesh>().ApplySettings(settings);
        for (int i = 0; i < count; ++i) {
            float a = i * 2.399963f, r = 10.0f + 40.0f * std::sqrt((i + 0.5f) / count);
            Engine::GameObject* go = world->CreateGameObject("Zombie");
            go->transform->SetPosition({r * std::cos(a), 0, r * std::sin(a)});
            auto* agent = go->AddComponent<Engine::NavMeshAgent>();
            agent->radius = 0.4f;
            agent->stoppingDistance = 1.0f;
            agent->obstacleAvoidanceType = avoidance;
            agents.push_back(agent);
        }
        Frame();
    }
    void Frame() {
        clock.Advance(0.02);
        world->Frame();
    }
};

// The player walks a circle; every zombie re-targets it every step.
void BM_AgentsChasePlayer(benchmark::State& state) {
    Horde horde(static_cast<int>(state.range(0)), static_cast<Engine::ObstacleAvoidanceType>(state.range(1)),
                state.range(2) != 0);
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.02f;
        Engine::Vector3 player{8.0f * std::cos(t * 0.3f), 0, 8.0f * std::sin(t * 0.3f)};
        for (auto* a : horde.agents)
            a->SetDestination(player);
        horde.Frame();
    }
}

// Every step every zombie switches between two far goals: each call plans a new path.
void BM_AgentsReplanFar(benchmark::State& state) {
    Horde horde(static_cast<int>(state.range(0)), static_cast<Engine::ObstacleAvoidanceType>(state.range(1)),
                state.range(2) != 0);
    int n = 0;
    for (auto _ : state) {
        Engine::Vector3 goal = (n++ & 1) ? Engine::Vector3{40, 0, 40} : Engine::Vector3{-40, 0, -40};
        for (auto* a : horde.agents)
            a->SetDestination(goal);
        horde.Frame();
    }
}

// Building the level's mesh: with Recast (0) or read back from the cache folder (1), side by side.
void BM_MeshBuild(benchmark::State& state) {
    Horde level(0, Engine::ObstacleAvoidanceType::None);
    auto& nav = level.world->Module<Engine::NavMesh>();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_navmesh_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    if (state.range(0)) {
        Engine::NavMesh::SetCacheFolder(folder.string());
        nav.Build(); // kept for the timed builds
    }
    for (auto _ : state)
        if (!nav.Build()) state.SkipWithError("the mesh was not built");
    if (state.range(0) && !nav.loadedFromCache()) state.SkipWithError("the mesh was not read from the cache");
    Engine::NavMesh::SetCacheFolder("");
    std::filesystem::remove_all(folder);
}

} // namespace

// Arguments: agents, obstacle avoidance (0 none … 4 high quality), crowd settings (0 the
// baseline: plan every call, full steering for all; 1 the chaser settings), side by side.
// A fixed count of steps, so that every run times the same stretch of the chase: the horde
// closing in over the first seconds, then pressing round the player.
BENCHMARK(BM_AgentsChasePlayer)
    ->Args({500, 4, 0})
    ->Args({500, 4, 1})
    ->Args({500, 2, 0})
    ->Args({500, 2, 1})
    ->Args({500, 0, 0})
    ->Args({500, 0, 1})
    ->Iterations(CHASE_STEPS)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AgentsReplanFar)
    ->Args({500, 2, 0})
    ->Args({500, 2, 1})
    ->Iterations(CHASE_STEPS / 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
