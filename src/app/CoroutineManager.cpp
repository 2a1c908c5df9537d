/*
 * Gives game code one component on which to start routines, and a way to stop them by handle.
 */
#include "app/CoroutineManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace Framework {

CoroutineManager* CoroutineManager::Create(Engine::World& world) {
    Engine::GameObject* go = world.CreateGameObject("CoroutineManager");
    return go->AddComponent<CoroutineManager>();
}

Engine::RoutineHandle CoroutineManager::Begin(Engine::Routine routine) {
    return Engine::StartRoutine(*this, std::move(routine));
}

void CoroutineManager::Begin(Engine::Routine routine, Engine::RoutineHandle& current) {
    // The old handle is overwritten without stopping its routine; a caller that wants only one
    // running calls Stop first.
    current = Begin(std::move(routine));
}

void CoroutineManager::Stop(Engine::RoutineHandle& routine) {
    if (!routine) return;
    Engine::StopRoutine(routine);
    // Clearing the caller's handle makes a second Stop end at the check above.
    routine.Reset();
}

} // namespace Framework
