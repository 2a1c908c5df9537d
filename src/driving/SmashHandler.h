// On the car beside its SmashTrigger: a hit zombie is marked smashed at once, dies with a
// splash, flies away from the car (pushed further out on its own side when off the car's
// line) and, after delayBeforeMovingUnderGround, sinks into the ground. The flight runs on the
// application's routine host, so it goes on whatever happens to the car.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Framework {

class Smashable;
class SmashTrigger;

class SmashHandler : public Engine::Component {
public:
    float extraZForcePositionTreshold = 0.5f;
    float knockbackForceZ = 1.0f;
    float knockbackSpeed = 4.0f;
    float knockbackForce = 4.5f;
    float delayBeforeMovingUnderGround = 0.0f; // seconds; +inf: bodies stay where they land

    void HandleCollision(Smashable* zombie);

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<SmashTrigger> smashTrigger;
    Engine::EventHandle collisionHandle = 0;
};

} // namespace Framework
