// The driving level's cameras: a rig that follows the car down the road but only partly
// follows its sideways movement (positionFocusWeigthZ of its offset from the road's middle),
// and the launcher that shakes the rig on gates, wall impacts and every few zombie hits.
#pragma once

#include "cameras/CameraBehaviour.h"
#include "platform/core/Event.h"

#include <vector>

namespace Engine {
class ShakePreset;
}

namespace Framework {

class CarMovement;
class RoadGatesBehaviour;
class SmashTrigger;
class Smashable;

class CarCameraBehaviour : public CameraBehaviour {
public:
    Engine::Ref<CarMovement> carMovement;
    float positionFocusWeigthZ = 0.0f; // 0: stays on the middle line; 1: follows exactly

    void UpdateTargetFollowing() override;
    void Fields(Engine::FieldVisitor& f) override;
};

class DrivingCameraShakeLauncher : public Engine::Component {
public:
    std::vector<Engine::Ref<RoadGatesBehaviour>> gates; // every set of gates on the road
    Engine::Ref<CarMovement> carMovement;
    Engine::Ref<SmashTrigger> smashTrigger;
    int cameraShakeOnZombieHitInterval = 0; // shakes on every (interval + 1)-th hit
    Engine::Ref<Engine::ShakePreset> zombieHitShakePreset, gatesHitShakePreset, wallHitShakePreset;

    int ZombieHitCounter() const { return zombieHitCounter; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Shake(Engine::ShakePreset* preset) const;
    void OnZombieHit(Smashable* zombie);
    int zombieHitCounter = 0;
    std::vector<Engine::EventHandle> gateHandles;
    Engine::EventHandle wallHandle = 0, hitHandle = 0;
};

} // namespace Framework
