/*
 * Builds the car, its hit area and the zombies in code, so the driving tests need no scene
 * content. The Road constructor makes the input object, the splash pool and the car's components,
 * then lets the car start, so a test begins with a running setup and an empty log. MakeZombie adds
 * zombies on demand and wires each one to the splash pool that Road owns.
 */
#include "DrivingTestSupport.h"

#include "driving/CarBehaviour.h"
#include "driving/CarMovement.h"
#include "driving/SmashHandler.h"
#include "driving/SmashTrigger.h"
#include "driving/Smashable.h"
#include "driving/SmashableAnimator.h"
#include "driving/ZombieFigure.h"
#include "enemies/DeathSplashVfx.h"
#include "gameplay/InputSystem.h"
#include "platform/core/Core.h"

namespace DrivingTest {

// An empty supply returns null before `taken` moves, so `taken` counts splashes really handed out,
// not requests.
Framework::DeathSplashVfx* TestSplashPool::Take() {
    if (supply <= 0) return nullptr;
    --supply;
    ++taken;
    return world.CreateGameObject("Splash")->AddComponent<Framework::DeathSplashVfx>();
}

Road::Road() {
    world->CreateGameObject("Input")->AddComponent<Framework::InputSystem>();
    splashes = std::make_unique<TestSplashPool>(*world);
    Engine::GameObject* go = world->CreateGameObject("Car");
    movement = go->AddComponent<Framework::CarMovement>();
    movement->moveSpeed = 12;
    movement->steerSensitivity = 4;
    movement->roadWidth = 6;
    movement->maxWheelTurnAngle = 20;
    // The hit area: the front of the car, 1.25 to 3.25 ahead and 1.375 to each side (exact in
    // binary, so edge cases land exactly on the edges).
    Engine::Vector3 corners[] = {{1.25f, 0, -1.375f}, {1.25f, 0, 1.375f}, {3.25f, 0, 1.375f}, {3.25f, 0, -1.375f}};
    Engine::Ref<Engine::Transform> points[4];
    // The points are children of the car, so the hit area travels with it: with the car at x =
    // 0.25 the back edge lies at 1.25 + 0.25 = 1.5.
    for (int i = 0; i < 4; ++i) {
        Engine::GameObject* p = Engine::GameObject::CreateChild(go->transform, "P" + std::to_string(i + 1));
        p->transform->SetLocalPosition(corners[i]);
        points[i] = p->transform;
    }
    trigger = go->AddComponent<Framework::SmashTrigger>();
    trigger->point1 = points[0];
    trigger->point2 = points[1];
    trigger->point3 = points[2];
    trigger->point4 = points[3];
    handler = go->AddComponent<Framework::SmashHandler>();
    handler->delayBeforeMovingUnderGround = 0.5f;
    car = go->AddComponent<Framework::CarBehaviour>();
    car->carMovement = movement;
    Frames(2); // the car starts its drive once its Start sees the ready game
    // Start-up messages are dropped here, so a test that searches or counts the log sees its own
    // lines.
    log.Clear();
}

Framework::Smashable* Road::MakeZombie(Engine::Vector3 at, const char* name) {
    Engine::GameObject* go = world->CreateGameObject(name);
    go->transform->SetPosition(at);
    Engine::GameObject* body = Engine::GameObject::CreateChild(go->transform, "Body");
    (void)body;
    auto* figure = go->AddComponent<Framework::StandInZombieFigure>();
    auto* z = go->AddComponent<Framework::Smashable>();
    auto* animator = go->AddComponent<Framework::SmashableAnimator>();
    animator->materialController = figure;
    // With a single name in the list, the random choice of a death animation has a known result.
    animator->deathAnimations = {"DeathBack"};
    animator->Construct(splashes.get());
    return z;
}

Engine::Vector3 Road::CarPosition() const { return car->transform()->position(); }

} // namespace DrivingTest
