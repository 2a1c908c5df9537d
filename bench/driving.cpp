// The driving level's frame: the car, the smash trigger over every listed zombie, the
// knockbacks, the spawner and its pooled chunks, the zombies' animators and stand-in figures,
// the car camera. Built in code like the level (five chunks of 32 zombies every 20 units of a
// 600-unit road); the baseline is the same road with empty chunks. CPU frames average a whole
// drive; GL frames at 540×960 are reported at points along the road (the offscreen driver
// renders through Mesa's software rasteriser on a machine without a GPU).
#include "app/AppBase.h"
#include "app/GameObjectPool.h"
#include "app/Scene.h"
#include "driving/CarBehaviour.h"
#include "driving/CarCameras.h"
#include "driving/CarMovement.h"
#include "driving/RoadZombiesSpawner.h"
#include "driving/SmashHandler.h"
#include "driving/SmashTrigger.h"
#include "driving/Smashable.h"
#include "driving/SmashableAnimator.h"
#include "driving/ZombieFigure.h"
#include "driving/ZombiesChunk.h"
#include "platform/core/Core.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Model.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"
#include "platform/window/Window.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Engine;
using namespace Framework;

ModelPart Part(const char* shape, Vector3 pos, Vector3 scale, const char* color) {
    ModelPart p;
    p.shape = shape;
    p.position = pos;
    p.scale = scale;
    p.color = color;
    return p;
}

// The road zombie's shape (content/Art/RoadModels.asset.json): torso, head, arms, legs.
std::unique_ptr<Model> ZombieModel() {
    auto m = std::make_unique<Model>();
    m->parts = {Part("box", {0, 1.05f, 0}, {0.5f, 0.62f, 0.3f}, "#4f6a8a"),
                Part("sphere", {0, 1.58f, 0.06f}, {0.32f, 0.34f, 0.32f}, "#8fb36b"),
                Part("box", {0.32f, 1.18f, 0.25f}, {0.13f, 0.13f, 0.55f}, "#8fb36b"),
                Part("box", {-0.32f, 1.12f, 0.22f}, {0.13f, 0.13f, 0.5f}, "#4f6a8a"),
                Part("box", {0.13f, 0.38f, 0}, {0.18f, 0.76f, 0.2f}, "#3b3b4a"),
                Part("box", {-0.13f, 0.38f, 0.04f}, {0.18f, 0.76f, 0.2f}, "#3b3b4a")};
    m->Rebuild();
    return m;
}

std::unique_ptr<Model> BoxModel(Vector3 pos, Vector3 scale, const char* color) {
    auto m = std::make_unique<Model>();
    m->parts = {Part("box", pos, scale, color)};
    m->Rebuild();
    return m;
}

struct DrivingLevel {
    static constexpr float ROAD_END = 580.0f;
    FakeClock clock;
    std::unique_ptr<World> world;
    std::unique_ptr<Model> zombie = ZombieModel();
    std::unique_ptr<Model> truck = BoxModel({0, 0.75f, 0}, {4.6f, 1.4f, 2.0f}, "#b4472e");
    std::unique_ptr<Model> road = BoxModel({300, -0.1f, 0}, {640, 0.2f, 80}, "#c2a36b");
    Material material;
    CarBehaviour* car = nullptr;
    Camera* camera = nullptr;
    int zombies = 0;

    explicit DrivingLevel(int zombiesPerChunk) {
        Log::SetConsoleEnabled(false);
        world = std::make_unique<World>(WorldOptions{&clock, &clock});
        world->application.persistentDataPath = "/tmp/scrapwood-bench-driving";
        world->Module<RoutineScheduler>();
        world->Module<TweenManager>();
        world->Module<PlayerPrefs>();
        world->CreateGameObject("App")->AddComponent<AppBase>(); // the routine host
        world->CreateGameObject("Controller")->AddComponent<Framework::Scene>();
        Draw(world->CreateGameObject("Road"), road.get());

        GameObject* carGo = world->CreateGameObject("Truck");
        Draw(carGo, truck.get());
        auto* movement = carGo->AddComponent<CarMovement>();
        movement->moveSpeed = 12;
        movement->steerSensitivity = 4;
        movement->roadWidth = 6.2f;
        Vector3 corners[] = {{1.2f, 0, -1.35f}, {1.2f, 0, 1.35f}, {3.2f, 0, 1.35f}, {3.2f, 0, -1.35f}};
        auto* trigger = carGo->AddComponent<SmashTrigger>();
        Ref<Transform>* points[] = {&trigger->point1, &trigger->point2, &trigger->point3, &trigger->point4};
        for (int i = 0; i < 4; ++i) {
            GameObject* p = GameObject::CreateChild(carGo->transform, "P");
            p->transform->SetLocalPosition(corners[i]);
            *points[i] = p->transform;
        }
        auto* handler = carGo->AddComponent<SmashHandler>();
        handler->delayBeforeMovingUnderGround = 0.9f;
        car = carGo->AddComponent<CarBehaviour>();
        car->carMovement = movement;

        GameObject* poolGo = world->CreateGameObject("ChunkPool");
        for (int c = 0; c < 5; ++c) {
            GameObject* chunkGo = GameObject::CreateChild(poolGo->transform, "Chunk");
            for (int i = 0; i < zombiesPerChunk; ++i) MakeZombie(chunkGo->transform, i);
            auto* chunk = chunkGo->AddComponent<ZombiesChunk>();
            chunk->radius = 1.25f;
            chunk->regionSize = {14, 6.6f};
            chunk->minZombiesRotationAngle = -40;
            chunk->maxZombiesRotationAngle = 40;
            chunkGo->SetActive(false);
        }
        zombies = 5 * zombiesPerChunk;
        auto* pool = poolGo->AddComponent<GameObjectPool>();
        auto* spawner = world->CreateGameObject("Spawner")->AddComponent<RoadZombiesSpawner>();
        spawner->transform()->SetPosition({28, 0, -3.3f});
        spawner->chunkAmount = 28;
        spawner->zombiesPool = pool;
        trigger->Construct(spawner);

        GameObject* rig = world->CreateGameObject("CameraRig");
        auto* follow = rig->AddComponent<CarCameraBehaviour>();
        follow->carMovement = movement;
        follow->positionFocusWeigthZ = 0.35f;
        GameObject* cam = GameObject::CreateChild(rig->transform, "Main Camera");
        cam->tag = "MainCamera";
        cam->transform->SetLocalEulerAngles({24, 90, 0});
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 55;
        camera->farClipPlane = 300;
        world->StepFrames(3, 1.0 / 60, clock); // the application's start-up, the controller's Init
        if (auto* controller = world->FindObjectOfType<Framework::Scene>()) controller->Init();
        world->StepFrames(2, 1.0 / 60, clock); // the car sets up and starts its drive
        follow->SetFollowTarget(car->transform(), {-13, 8, 0}, {24, 90, 0}, 8, true, false);
    }

    void Draw(GameObject* go, Mesh* mesh) {
        go->AddComponent<MeshFilter>()->sharedMesh = mesh;
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(&material);
    }

    void MakeZombie(Transform* parent, int i) {
        GameObject* go = GameObject::CreateChild(parent, "Zombie");
        GameObject* body = GameObject::CreateChild(go->transform, "Body");
        Draw(body, zombie.get());
        auto* figure = go->AddComponent<StandInZombieFigure>();
        figure->body = body->transform;
        go->AddComponent<Smashable>();
        auto* animator = go->AddComponent<SmashableAnimator>();
        animator->materialController = figure;
        animator->deathAnimations = {"DeathBack", "DeathSide"};
        if (i % 3 == 2) animator->SetState(ZombieState::Running);
    }

    float CarX() const { return car->transform()->position().x; }
    void Frame() { world->StepFrames(1, 1.0 / 60, clock); }
};

// One frame of the drive; the level is built again (untimed) whenever the car reaches the end.
void BM_DrivingCpuFrame(benchmark::State& state) {
    auto level = std::make_unique<DrivingLevel>(static_cast<int>(state.range(0)));
    long frames = 0;
    for (auto _ : state) {
        level->Frame();
        ++frames;
        if (level->CarX() > DrivingLevel::ROAD_END) {
            state.PauseTiming();
            level.reset(); // one level at a time: the car and the rig are the process's single ones
            level = std::make_unique<DrivingLevel>(static_cast<int>(state.range(0)));
            state.ResumeTiming();
        }
    }
    state.counters["zombies"] = level->zombies;
}

// Whole frames at 540×960 through the GL backend, over the 2.5 s (30 units) of road driven on
// from `x`.
void BM_DrivingGlFrame(benchmark::State& state) {
    const float from = static_cast<float>(state.range(0));
    DrivingLevel level(32);
    Window window;
    WindowOptions options;
    options.width = 540;
    options.height = 960;
    options.vsync = false; // the frame's own time, not the display's
    if (!window.Open(options, *level.world)) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    {
        auto& render = level.world->Module<RenderModule>();
        render.SetBackend(CreateGlRenderBackend(window.contextAlive()));
        // Drive up to the stretch so its chunks are laid out as in play.
        while (level.CarX() < from) level.world->StepFrames(1, 1.0 / 20, level.clock);
        render.backend().Finish();
        for (auto _ : state) {
            level.Frame();
            render.backend().Finish();
            window.SwapBuffers();
        }
        state.counters["instances"] = render.stats().instances;
        state.counters["drawCalls"] = render.stats().drawCalls;
    }
    level.world.reset(); // GL objects go while the context is current
    window.Close();
}

} // namespace

// The empty road (baseline) and the full crowd.
BENCHMARK(BM_DrivingCpuFrame)->Arg(0)->Arg(32)->Unit(benchmark::kMicrosecond);
// Along the road: the start, the first gate's stretch, the middle, near the end.
BENCHMARK(BM_DrivingGlFrame)->Arg(20)->Arg(180)->Arg(300)->Arg(520)->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
