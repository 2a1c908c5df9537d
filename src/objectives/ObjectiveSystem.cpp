/*
 * Derives the current objective instead of storing it: each query scans the list from the front
 * for the first entry that is set and not yet complete. Init hands the system to the objectives,
 * and a completion comes back through CompleteObjective, which raises the change event and then
 * starts whatever the scan now finds.
 */
#include "objectives/ObjectiveSystem.h"

#include "cameras/CameraBehaviour.h"
#include "cameras/CameraFollowTargetConfig.h"
#include "cameras/CinematicsService.h"
#include "objectives/Objective.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Framework {
namespace {
Engine::Ref<ObjectiveSystem> instance;
}

ObjectiveSystem* ObjectiveSystem::Instance() { return instance.Get(); }

void ObjectiveSystem::Construct(Infrastructure::Services::ICinematicsService* service) { cinematicsService = service; }

void ObjectiveSystem::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f("cameraFollowTargetConfig", cameraFollowTargetConfig);
    f("objectives", objectives);
}

void ObjectiveSystem::Awake() {
    // A second instance destroys itself and leaves the first registered. OnDestroy compares
    // pointers for the same reason, so the duplicate's teardown can't clear the live one.
    if (instance && instance.Get() != this) {
        Engine::Log::Error("ObjectiveSystem already exists, deleting this component", gameObject());
        Engine::Object::Destroy(this);
        return;
    }
    instance = this;
}

void ObjectiveSystem::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void ObjectiveSystem::Init() {
    for (auto& objective : objectives)
        if (objective) objective->Init(this);
    OnObjectiveChanged.Raise();
}

Objective* ObjectiveSystem::GetCurrentObjective() const {
    for (const auto& objective : objectives)
        if (objective && !objective->Completed()) return objective.Get();
    return nullptr;
}

void ObjectiveSystem::ShowCurrentObjective() {
    if (!cinematicsService || cinematicsService->IsShowingCinematic()) return;
    Objective* current = GetCurrentObjective();
    if (!current) return;
    // The pan ends later, when the objective may be gone, so the callback holds a Ref and tests
    // it.
    Engine::Ref<Objective> target(current);
    cinematicsService->PlayObjectiveCameraPan(CameraBehaviour::Instance(), current->FollowTarget(),
                                              [target] {
                                                  if (target) target->Flash();
                                              },
                                              cameraFollowTargetConfig.Get());
}

void ObjectiveSystem::CompleteObjective() {
    OnObjectiveChanged.Raise();
    // The finished objective must already report Completed() here, or the scan would return it
    // again.
    if (Objective* current = GetCurrentObjective()) current->StartObjective();
}

} // namespace Framework
