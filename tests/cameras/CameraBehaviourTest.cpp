// The follow camera: exponential smoothing towards the target plus the cached offset, the
// snaps, the short form keeping the cached configuration, and the single rig.
#include "cameras/CameraBehaviour.h"
#include "app/App.h"
#include "app/Scene.h"
#include "cameras/CameraFollowTargetConfig.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"
#include "program/EngineTypes.h"
#include "scenes/GameTypes.h"

#include <gtest/gtest.h>

using namespace Framework;

namespace {

// The world gets the same fake clock in both of its clock slots, so the step passed to StepFrames
// decides how far the camera moves, not the speed of the machine.
struct Rig : ::testing::Test {
    Engine::FakeClock clock;
    std::unique_ptr<Engine::World> world;
    Engine::LogCapture log;
    CameraBehaviour* rig = nullptr;
    Engine::Transform* target = nullptr;
    CameraFollowTargetConfig config;

    Rig() {
        Engine::Log::SetConsoleEnabled(false);
        Program::RegisterEngineTypes();
        Framework::RegisterGameTypes();
        // App's statics outlive a single world, so they are reset here and again in the
        // destructor; otherwise state from one test would reach the next.
        App::ResetStatics();
        world = std::make_unique<Engine::World>(Engine::WorldOptions{&clock, &clock});
        world->Module<Engine::RoutineScheduler>();
        world->Module<Engine::TweenManager>();
        world->CreateGameObject("Controller")->AddComponent<Framework::Scene>()->Init(); // the game is ready
        Engine::GameObject* go = world->CreateGameObject("Rig");
        // The camera sits on a child of the rig object, which is where the rig's Camera() is
        // expected to find it.
        Engine::GameObject::CreateChild(go->transform, "Camera")->AddComponent<Engine::Camera>();
        rig = go->AddComponent<CameraBehaviour>();
        target = world->CreateGameObject("Player")->transform;
        config.positionOffset = {0, 14, -10};
        config.focusPositionOffset = {0, 1, 0};
        config.targetRotation = {55, 0, 0};
        config.positionSmoothing = 6;
    }
    ~Rig() override {
        world->Shutdown();
        App::ResetStatics();
    }
};

TEST_F(Rig, FollowsWithExponentialSmoothingTowardsTheOffsetGoal) {
    rig->SetFollowTarget(target, &config, false, false, false);
    EXPECT_EQ(rig->PositionOffset(), config.positionOffset);
    EXPECT_EQ(rig->FocusOffset(), config.focusPositionOffset);
    EXPECT_EQ(rig->CachedFollowTarget(), target);
    EXPECT_EQ(rig->Camera(), rig->GetComponentInChildren<Engine::Camera>());
    world->StepFrames(1, 0.1, clock);
    // One step of 0.1 s at rate 6 covers 60 % of the way.
    Engine::Vector3 p = rig->transform()->position();
    // From the origin, one step reaches y = 14 * 0.6 = 8.4 and z = -10 * 0.6 = -6.
    EXPECT_NEAR(p.y, 14 * 0.6f, 1e-3f);
    EXPECT_NEAR(p.z, -10 * 0.6f, 1e-3f);
    // Each 1/60 s frame covers 6 / 60 = 10 % of what is left, so after 120 frames 0.9^120, about
    // 0.000003, of the gap remains, far inside the tolerance.
    world->StepFrames(120, 1.0 / 60.0, clock);
    EXPECT_NEAR(rig->transform()->position().y, 14, 1e-3f);

    // A frame longer than 1 / smoothing lands on the goal at once.
    target->SetPosition({5, 0, 5});
    // 0.25 * 6 = 1.5 is more than the whole way, so the fraction has to stop at 1. The goal is (5,
    // 0, 5) + (0, 14, -10) = (5, 14, -5), compared exactly because nothing is left to smooth.
    world->StepFrames(1, 0.25, clock);
    EXPECT_EQ(rig->transform()->position(), Engine::Vector3(5, 14, -5));
}

TEST_F(Rig, SnapsOnRequestAndTheShortFormKeepsTheCachedOffset) {
    // No frame is stepped before the checks, so the call itself has to place and turn the camera.
    rig->SetFollowTarget(target, &config, false, true, true);
    EXPECT_EQ(rig->transform()->position(), Engine::Vector3(0, 14, -10));
    EXPECT_NEAR(rig->Camera()->transform()->eulerAngles().x, 55, 1e-3f);

    Engine::Transform* other = world->CreateGameObject("Car")->transform;
    other->SetPosition({100, 0, 0});
    rig->SetFollowTarget(other, {0, 3, -6}, {20, 90, 0}, 100, true, false);
    EXPECT_EQ(rig->transform()->position(), Engine::Vector3(100, 3, -6)) << "snapped with the given offset";
    EXPECT_EQ(rig->CachedFollowTarget(), target);
    EXPECT_EQ(rig->FollowTarget(), other);
    // The goal now uses the cached offset: (100, 0, 0) + (0, 14, -10). The rate of 100 given in
    // the call applies, as 0.1 * 100 is well over 1; at the cached rate of 6, y would only reach 3
    // + 0.6 * 11 = 9.6.
    world->StepFrames(1, 0.1, clock);
    EXPECT_EQ(rig->transform()->position(), Engine::Vector3(100, 14, -10)) << "follows with the cached offset";
}

TEST_F(Rig, WithoutAConfigurationTheOffsetIsZero) {
    // The offset given here is not cached, so the camera ends exactly on the target instead of 5
    // above it.
    rig->SetFollowTarget(target, {0, 5, 0}, {0, 0, 0}, 100, false, false);
    EXPECT_EQ(rig->PositionOffset(), Engine::Vector3(0));
    target->SetPosition({1, 2, 3});
    world->StepFrames(1, 0.1, clock);
    EXPECT_EQ(rig->transform()->position(), Engine::Vector3(1, 2, 3));
}

TEST_F(Rig, ASecondRigRemovesItself) {
    world->CreateGameObject("Rig 2")->AddComponent<CameraBehaviour>();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "CameraBehaviour already exists, deleting this component"));
    EXPECT_EQ(CameraBehaviour::Instance(), rig);
}

} // namespace
