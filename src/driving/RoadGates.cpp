/*
 * Compares the car's world X with a threshold every frame, in two components that share the CarOr
 * lookup. The gates latch: they open once, play their clip, raise their event and sound, and then
 * ignore the car. The other component keeps following the car, so its target is hidden again if
 * the car goes back.
 */
#include "driving/RoadGates.h"

#include "audio/SoundEffect.h"
#include "driving/CarBehaviour.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace Framework {
namespace {
Engine::Transform* CarOr(Engine::Transform* given) {
    if (given) return given;
    CarBehaviour* car = CarBehaviour::Instance();
    return car ? car->transform() : nullptr;
}
} // namespace

void RoadGatesBehaviour::Update() {
    if (gatesOpened) return;
    Engine::Transform* car = CarOr(carTransform.Get());
    if (!car) return;
    Engine::Vector3 position = transform()->position();
    // Gates at X 100 with a distance of 20 stay shut with the car at 80 (difference 20) and open
    // at 81 (difference 19).
    if (position.x - car->position().x >= openGatesDistance) return;
    // Set before the event is raised, so a listener that asks GatesOpened gets true.
    gatesOpened = true;
    if (Engine::Animation* a = animation.Get(); a && gatesOpenAnimationClip) a->Play(gatesOpenAnimationClip->ClipName());
    OnGatesSmashed.Raise();
    if (OrrinAudio::SoundEffect* sound = gatesSmashed.Get()) sound->Play3D(position, 1.0f);
    Engine::Log::Info("Road: gates " + gameObject()->GetName() + " burst open");
}

void RoadGatesBehaviour::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("carTransform", carTransform);
    f("openGatesDistance", openGatesDistance);
    f("gatesOpenAnimationClip", gatesOpenAnimationClip);
    f("animation", animation);
    f("gatesSmashed", gatesSmashed);
}

void DisableWhenCarFar::Update() {
    Engine::Transform* car = CarOr(nullptr);
    Engine::Transform* target = toDisable.Get();
    if (!car || !target) return;
    bool show = car->position().x >= coordinateToEnable;
    if (target->gameObject()->activeSelf() != show) target->gameObject()->SetActive(show);
}

void DisableWhenCarFar::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f.Required("toDisable", toDisable);
    f("coordinateToEnable", coordinateToEnable);
}

} // namespace Framework
