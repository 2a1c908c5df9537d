// Rendering 5,000 instanced low-poly figures at 540×960: the CPU side (culling, instancing,
// sorting) alone, and whole frames through the GL backend timed with glFinish. Runs under SDL's
// offscreen driver (the default here) or Xvfb.
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/window/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace Engine;

// A zombie-like figure: legs, body, arms and head, about 150 triangles.
std::unique_ptr<Model> FigureModel() {
    auto m = std::make_unique<Model>();
    // Boxes leave segments at 0; the capsule and the sphere pass 6 to stay low-poly.
    auto part = [](const char* shape, Vector3 pos, Vector3 scale, const char* color, int segments = 0) {
        ModelPart p;
        p.shape = shape;
        p.position = pos;
        p.scale = scale;
        p.color = color;
        p.segments = segments;
        return p;
    };
    m->parts = {part("box", {-0.15f, 0.4f, 0}, {0.22f, 0.8f, 0.25f}, "#4a5a7a"),
                part("box", {0.15f, 0.4f, 0}, {0.22f, 0.8f, 0.25f}, "#4a5a7a"),
                part("capsule", {0, 1.15f, 0}, {0.55f, 0.4f, 0.35f}, "#6e5a44", 6),
                part("box", {-0.4f, 1.2f, 0.25f}, {0.16f, 0.16f, 0.6f}, "#8fb36b"),
                part("box", {0.4f, 1.2f, 0.25f}, {0.16f, 0.16f, 0.6f}, "#8fb36b"),
                part("sphere", {0, 1.75f, 0}, {0.4f, 0.4f, 0.4f}, "#8fb36b", 6)};
    m->Rebuild();
    return m;
}

// All figures share one mesh and one material, which is what lets them be drawn as instances. The
// figure is built by its member initializer, before the constructor body creates the world, so
// FigureModel cannot depend on a world.
struct Crowd {
    FakeClock clock;
    std::unique_ptr<World> world;
    std::unique_ptr<Model> figure = FigureModel();
    Material skin;
    Camera* camera = nullptr;

    explicit Crowd(int count) {
        Log::SetConsoleEnabled(false);
        world = std::make_unique<World>(WorldOptions{&clock, &clock});
        GameObject* cam = world->CreateGameObject("Camera");
        cam->tag = "MainCamera";
        cam->transform->SetPosition({0, 14, -16});
        cam->transform->LookAt({0, 0, 12});
        camera = cam->AddComponent<Camera>();
        // With 5,000 figures the last row stands at z = 79.2, just under 100 from the camera, so
        // the far plane cuts off none of them. A much larger count would outgrow it.
        camera->farClipPlane = 200;
        // A road of figures ahead of the camera, 50 across.
        for (int i = 0; i < count; ++i) {
            GameObject* go = world->CreateGameObject("Figure");
            // Integer division picks the row and the remainder the column: figure 0 stands at x =
            // -20, z = 0, figure 49 at x = 19.2, and figure 50 starts the next row at z = 0.8.
            go->transform->SetPosition({(i % 50 - 25) * 0.8f, 0, (i / 50) * 0.8f});
            // 37 shares no factor with 360, so the headings repeat only after 360 figures.
            go->transform->SetEulerAngles({0, static_cast<float>(i * 37 % 360), 0});
            go->AddComponent<MeshFilter>()->sharedMesh = figure.get();
            auto* r = go->AddComponent<MeshRenderer>();
            r->SetSharedMaterial(&skin);
            r->castShadows = true;
            // The flash value differs per figure (0.5 for every tenth) but goes into a property
            // block, so the shared material stays untouched.
            MaterialPropertyBlock b;
            b.SetFloat("_Flash", (i % 10 == 0) ? 0.5f : 0.0f);
            r->SetPropertyBlock(b);
        }
    }
};

void BM_BuildView(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    auto& render = crowd.world->Module<RenderModule>();
    RenderView view;
    // One untimed build lets the view's buffers grow before the loop, which then reuses the same
    // view.
    render.BuildView(*crowd.camera, view);
    for (auto _ : state) {
        render.BuildView(*crowd.camera, view);
        benchmark::DoNotOptimize(view.instances.data());
    }
    state.counters["instances"] = static_cast<double>(view.instances.size());
    state.counters["batches"] = static_cast<double>(view.batches.size());
}

void BM_GlFrame(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    Window window;
    if (!window.Open(WindowOptions{}, *crowd.world)) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    {
        // render and s refer into the world, so this block closes before the world is reset below.
        auto& render = crowd.world->Module<RenderModule>();
        render.SetBackend(CreateGlRenderBackend(window.contextAlive()));
        crowd.world->qualityLevel = static_cast<int>(state.range(1));
        // The event is raised by hand after the assignment, so listeners are told of the level
        // this run asks for.
        crowd.world->qualityLevelChanged.Raise(crowd.world->qualityLevel);
        // Two frames and a Finish run untimed, so first-frame work and queued GL commands stay out
        // of the first measurement.
        crowd.world->StepFrames(2, 1.0 / 60, crowd.clock);
        render.backend().Finish();
        for (auto _ : state) {
            crowd.world->StepFrames(1, 1.0 / 60, crowd.clock);
            render.backend().Finish(); // an offscreen swap can skip work: wait for the frame itself
            window.SwapBuffers();
        }
        const RenderStats& s = render.stats();
        state.counters["instances"] = s.instances;
        state.counters["drawCalls"] = s.drawCalls;
        state.counters["shadows"] = s.shadows;
    }
    crowd.world.reset(); // GL objects go while the context is current
    window.Close();
}

void BM_Particles(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    FakeClock clock;
    World world({&clock, &clock});
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 50; ++i) {
        auto* ps = world.CreateGameObject("Fx")->AddComponent<ParticleSystem>();
        ps->main.maxParticles = 200;
        ps->main.startLifetime = 2.0f;
        ps->main.gravityModifier = 1.0f;
        // 100 particles a second living 2 s settle at 200, exactly maxParticles, so the 50 systems
        // together hold about 10,000.
        ps->emission.rateOverTime = 100;
        systems.push_back(ps);
    }
    // 180 frames are 3 s, longer than the 2 s lifetime, so old particles are already expiring as
    // new ones appear when timing starts.
    world.StepFrames(180, 1.0 / 60, clock); // warm up: full systems
    for (auto _ : state) world.StepFrames(1, 1.0 / 60, clock);
    // Counted after the loop, so the figure shows the load actually simulated and not the
    // configured one.
    int live = 0;
    for (auto* ps : systems) live += ps->particleCount();
    state.counters["particles"] = live;
}

} // namespace

BENCHMARK(BM_BuildView)->Arg(5000)->Unit(benchmark::kMicrosecond);
// Quality level 0 (MSAA, blob shadows) and 1 (neither).
BENCHMARK(BM_GlFrame)->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Particles)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Set before any benchmark can open a window. The final 0 keeps a value already in the
    // environment, so another driver can be chosen from the shell.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
