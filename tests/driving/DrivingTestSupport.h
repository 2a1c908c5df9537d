// Fixture of the driving tests: the on-foot fixture's world (application, clock, input, ready
// scene) with a car built in code (movement, trigger, handler) on a road along +X, road zombies
// made by hand, and a splash pool whose supply a test controls.
#pragma once

#include "GameplayTestSupport.h"

#include "enemies/DeathSplashVfxPool.h"
#include "platform/input/Input.h"

#include <vector>

namespace Framework {
class CarBehaviour;
class CarMovement;
class Smashable;
class SmashHandler;
class SmashTrigger;
class DeathSplashVfx;
} // namespace Framework

namespace DrivingTest {

// Hands out splashes made in code while `supply` lasts.
class TestSplashPool final : public Framework::IDeathSplashVfxPool {
public:
    explicit TestSplashPool(Engine::World& world) : world(world) {}
    Framework::DeathSplashVfx* Take() override;
    void Put(Framework::DeathSplashVfx*) override {}
    int supply = 100;
    int taken = 0;

private:
    Engine::World& world;
};

struct Road : GameplayTest::Fixture {
    Framework::CarBehaviour* car = nullptr;
    Framework::CarMovement* movement = nullptr;
    Framework::SmashTrigger* trigger = nullptr;
    Framework::SmashHandler* handler = nullptr;
    std::unique_ptr<TestSplashPool> splashes;

    Road();
    Engine::Input& input() { return Engine::Input::Of(*world); }
    // A road zombie (figure, animator, flag) at `at`, injected with the test splash pool.
    Framework::Smashable* MakeZombie(Engine::Vector3 at, const char* name = "Zombie");
    Engine::Vector3 CarPosition() const;
};

} // namespace DrivingTest
