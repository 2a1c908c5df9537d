// The baked crowd: CPU cost per frame of animating, culling and submitting a road of crowd
// zombies (drivers, group switching, the render module's view), beside a road of plain static
// figures of the same count; the draw-call count from 1,000 to 10,000; and whole GL frames of
// 5,000 crowd zombies on screen at 540×960 beside 5,000 plain instanced figures.
// Runs on the content zombie as the build baked it.
#include "enemies/BakedAnimationInfo.h"
#include "enemies/ZombieMaterialControllerV2.h"
#include "enemies/ZombieRenderManager.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentModule.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/CrowdShaders.h"
#include "platform/render/Material.h"
#include "platform/render/Model.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/window/Window.h"
#include "program/EngineTypes.h"
#include "scenes/GameTypes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace Engine;
using namespace Framework;

AssetDatabase& Content() {
    static std::unique_ptr<AssetDatabase> db = [] {
        Log::SetConsoleEnabled(false);
        Program::RegisterEngineTypes();
        RegisterGameTypes();
        RegisterCrowdShaders();
        auto db = std::make_unique<AssetDatabase>(SCRAPWOOD_CONTENT_DIR);
        // As the game does: textures read their files when loaded (else they are empty and the
        // crowd draws from white stand-ins, not its bake).
        db->assetLoaded.Add([](Asset& asset) {
            if (auto* texture = dynamic_cast<Texture2D*>(&asset)) texture->LoadFile(SCRAPWOOD_CONTENT_DIR);
        });
        return db;
    }();
    return *db;
}

enum class Kind { Crowd, Plain };

// `count` zombies in groups of 50 along the road (+X), a group every `spacing` units, the
// camera over the start of the road; `crowd`: baked crowd zombies with their drivers and group
// switching, else plain figures with the default lit material and no drivers.
struct Road {
    FakeClock clock;
    std::unique_ptr<World> world;
    Camera* camera = nullptr;
    Material plain;
    std::vector<GameObject*> groups;
    static constexpr int PER_GROUP = 50;

    // spacing 0: a field of groups side by side, 4 across, all drawn (no group switching).
    Road(Kind kind, int count, float spacing, Vector3 cameraAt, Vector3 lookAt, bool switchGroups = true) {
        AssetDatabase& db = Content();
        world = std::make_unique<World>(WorldOptions{&clock, &clock});
        InstallContent(*world, db);
        GameObject* cam = world->CreateGameObject("Camera");
        cam->tag = "MainCamera";
        cam->transform->SetPosition(cameraAt);
        cam->transform->LookAt(lookAt);
        camera = cam->AddComponent<Camera>();
        camera->farClipPlane = 200;
        Mesh* mesh = db.Load<Mesh>("Art/Zombie/Model");
        Material* crowdMaterial = db.Load<Material>("Art/ZombieCrowd/Material");
        BakedAnimationInfo* clips[] = {db.Load<BakedAnimationInfo>("Baked/ZombieCrowd/Idle"),
                                       db.Load<BakedAnimationInfo>("Baked/ZombieCrowd/Run")};
        auto* manager = world->CreateGameObject("Groups")->AddComponent<ZombieRenderManager>();
        GameObject* group = nullptr;
        for (int i = 0; i < count; ++i) {
            if (i % PER_GROUP == 0) {
                group = world->CreateGameObject("Group");
                const int g = i / PER_GROUP;
                group->transform->SetPosition(spacing > 0.0f ? Vector3(spacing * static_cast<float>(g), 0, 0)
                                                             : Vector3((g % 4 - 1.5f) * 9.5f, 0, (g / 4) * 5.0f));
                groups.push_back(group);
                if (kind == Kind::Crowd && spacing > 0.0f && switchGroups) manager->zombieGroups.emplace_back(group);
            }
            GameObject* go = world->CreateGameObject("Zombie");
            go->transform->SetParent(group->transform, false);
            const int k = i % PER_GROUP;
            go->transform->SetLocalPosition({(k % 10 - 4.5f) * 0.9f, 0, (k / 10 - 2.0f) * 0.9f});
            go->transform->SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
            go->AddComponent<MeshFilter>()->sharedMesh = mesh;
            auto* r = go->AddComponent<MeshRenderer>();
            if (kind == Kind::Crowd) {
                r->SetSharedMaterial(crowdMaterial);
                MaterialPropertyBlock b;
                b.SetFloat("_AnimationOffset", static_cast<float>(i % 97) * 0.1f);
                r->SetPropertyBlock(b);
                auto* driver = go->AddComponent<ZombieMaterialControllerV2>();
                driver->colorsCount = 5;
                driver->SetAnimation(clips[i % 2], 0.0f);
            } else {
                r->SetSharedMaterial(&plain);
            }
        }
        world->StepFrames(2, 1.0 / 60, clock);
    }
};

// One frame's CPU work: the drivers' and the group switch's updates, then the view.
void BM_RoadCpu(benchmark::State& state) {
    const Kind kind = state.range(1) ? Kind::Crowd : Kind::Plain;
    const bool switchGroups = state.range(2) != 0;
    Road road(kind, static_cast<int>(state.range(0)), 3.0f, {-12, 12, -14}, {20, 0, 0}, switchGroups);
    auto& render = road.world->Module<RenderModule>();
    RenderView view;
    for (auto _ : state) {
        road.world->StepFrames(1, 1.0 / 60, road.clock);
        render.BuildView(*road.camera, view);
        benchmark::DoNotOptimize(view.instances.data());
    }
    state.counters["visible"] = static_cast<double>(view.instances.size());
    state.counters["drawCalls"] = static_cast<double>(view.batches.size());
    state.SetLabel(kind == Kind::Plain ? "baseline: plain static figures"
                   : switchGroups    ? "crowd zombies, far groups switched off"
                                     : "crowd zombies, every one animated");
}

// Whole GL frames with `count` figures on screen (a dense field ahead of the camera).
void BM_HordeGlFrame(benchmark::State& state) {
    const Kind kind = state.range(1) ? Kind::Crowd : Kind::Plain;
    const int count = static_cast<int>(state.range(0));
    Road road(kind, count, 0.0f, {0, 40, -30}, {0, 0, 52});
    Window window;
    if (!window.Open(WindowOptions{}, *road.world)) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    {
        auto& render = road.world->Module<RenderModule>();
        render.SetBackend(CreateGlRenderBackend(window.contextAlive()));
        road.world->qualityLevel = 1;
        road.world->qualityLevelChanged.Raise(1);
        road.world->StepFrames(2, 1.0 / 60, road.clock);
        render.backend().Finish();
        for (auto _ : state) {
            road.world->StepFrames(1, 1.0 / 60, road.clock);
            render.backend().Finish();
            window.SwapBuffers();
        }
        const RenderStats& s = render.stats();
        // SCRAPWOOD_BENCH_SHOT=prefix: one more frame, written as prefix-crowd.png / -plain.png.
        if (const char* shot = std::getenv("SCRAPWOOD_BENCH_SHOT")) {
            road.world->StepFrames(1, 1.0 / 60, road.clock);
            render.backend().Screenshot(std::string(shot) + (kind == Kind::Crowd ? "-crowd.png" : "-plain.png"));
        }
        state.counters["instances"] = s.instances;
        state.counters["drawCalls"] = s.drawCalls;
        state.SetLabel(kind == Kind::Crowd ? "crowd zombies" : "baseline: plain instanced figures");
    }
    road.world.reset();
    window.Close();
}

} // namespace

// {count, crowd, group switching}: each crowd figure beside its baseline.
BENCHMARK(BM_RoadCpu)
    ->Args({1000, 0, 0})->Args({1000, 1, 1})->Args({1000, 1, 0})
    ->Args({10000, 0, 0})->Args({10000, 1, 1})->Args({10000, 1, 0})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HordeGlFrame)->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
