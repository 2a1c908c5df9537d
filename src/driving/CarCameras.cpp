/*
 * Moves a camera rig after the car and shakes whichever rig is current when the car hits
 * something. The follow step builds a goal from the car's position and the road's middle line,
 * then closes part of the distance on each call. The launcher subscribes to gate, wall and
 * zombie-hit events in Start, and all three end in one Shake helper that looks the rig up at that
 * moment. The handlers capture the launcher itself, so they must not outlive it.
 */
#include "driving/CarCameras.h"

#include "driving/CarMovement.h"
#include "driving/RoadGates.h"
#include "driving/SmashTrigger.h"
#include "platform/core/Fields.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/shake/ShakePreset.h"
#include "platform/shake/Shaker.h"

namespace Framework {

void CarCameraBehaviour::UpdateTargetFollowing() {
    CarMovement* car = carMovement.Get();
    if (!car) return;
    Engine::Vector3 c = car->transform()->position();
    float r = car->RoadCenter();
    // With the road's middle at Z 10, the car at Z 14 and a weight of 0.25, the goal's Z is 10 + 4
    // × 0.25 = 11 before the offset.
    Engine::Vector3 goal = Engine::Vector3(c.x, c.y, r + (c.z - r) * positionFocusWeigthZ) + PositionOffset();
    Engine::Transform* rig = transform();
    Engine::Vector3 position = rig->position();
    // Clamped so that a long frame lands on the goal instead of overshooting it: 0.5 s at a
    // smoothing of 4 gives 2, cut to 1.
    float t = Engine::Mathf::Clamp01(world()->time.deltaTime * PositionSmoothing());
    rig->SetPosition(position + (goal - position) * t);
}

void CarCameraBehaviour::Fields(Engine::FieldVisitor& f) {
    CameraBehaviour::Fields(f);
    f.Required("carMovement", carMovement);
    f("positionFocusWeigthZ", positionFocusWeigthZ);
}

void DrivingCameraShakeLauncher::Start() {
    for (const auto& g : gates)
        if (RoadGatesBehaviour* gate = g.Get())
            gateHandles.push_back(gate->OnGatesSmashed.Add([this] { Shake(gatesHitShakePreset.Get()); }));
    if (CarMovement* car = carMovement.Get())
        wallHandle = car->OnWallSmashed.Add([this] { Shake(wallHitShakePreset.Get()); });
    if (SmashTrigger* trigger = smashTrigger.Get())
        hitHandle = trigger->OnCollisionHappen.Add([this](Smashable* z) { OnZombieHit(z); });
}

void DrivingCameraShakeLauncher::OnDestroy() {
    for (std::size_t i = 0; i < gateHandles.size() && i < gates.size(); ++i)
        if (RoadGatesBehaviour* gate = gates[i].Get()) gate->OnGatesSmashed.Remove(gateHandles[i]);
    if (CarMovement* car = carMovement.Get(); car && wallHandle) car->OnWallSmashed.Remove(wallHandle);
    if (SmashTrigger* trigger = smashTrigger.Get(); trigger && hitHandle) trigger->OnCollisionHappen.Remove(hitHandle);
}

void DrivingCameraShakeLauncher::OnZombieHit(Smashable*) {
    // With an interval of 2, the first two hits raise the counter to 1 and 2 and return; the third
    // makes it 3, resets it and shakes. An interval of 0 shakes on every hit.
    if (++zombieHitCounter <= cameraShakeOnZombieHitInterval) return;
    zombieHitCounter = 0;
    Shake(zombieHitShakePreset.Get());
}

void DrivingCameraShakeLauncher::Shake(Engine::ShakePreset* preset) const {
    CameraBehaviour* rig = CameraBehaviour::Instance();
    // Without a current rig, or a shaker on it, the request is dropped rather than kept for later.
    if (Engine::Shaker* shaker = rig ? rig->Shaker() : nullptr) shaker->Shake(preset);
}

void DrivingCameraShakeLauncher::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("gates", gates);
    f("carMovement", carMovement);
    f("smashTrigger", smashTrigger);
    f("cameraShakeOnZombieHitInterval", cameraShakeOnZombieHitInterval);
    f("zombieHitShakePreset", zombieHitShakePreset);
    f("gatesHitShakePreset", gatesHitShakePreset);
    f("wallHitShakePreset", wallHitShakePreset);
}

} // namespace Framework
