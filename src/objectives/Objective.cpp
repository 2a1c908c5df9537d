/*
 * Ties an objective's completion to the save and to the chain. Init takes the saved verdict or
 * hands itself to the plugins, StartObjective posts the waypoint, and CompleteObjective records,
 * advances the chain and notifies. The id is the key for both the save record and the waypoint, so
 * it has to be set before Init and stay the same between sessions.
 */
#include "objectives/Objective.h"

#include "app/App.h"
#include "app/SaveRecords.h"
#include "camp/WaypointRequests.h"
#include "objectives/ObjectiveSystem.h"
#include "platform/content/Guid.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Framework {
namespace {
// Without a save nothing counts as recorded.
bool Recorded(const std::string& id) {
    if (!App::gameSaveData) return false;
    const auto& done = App::gameSaveData->completedObjectives;
    return std::find(done.begin(), done.end(), id) != done.end();
}
} // namespace

void Objective::Fields(Engine::FieldVisitor& f) {
    Component::Fields(f);
    f("objectiveName", objectiveName);
    f.Guid("id", id);
    f("panCameraOnObjectiveStart", panCameraOnObjectiveStart);
    f("panDelay", panDelay);
}

void Objective::Init(ObjectiveSystem* system) {
    objectiveSystem = system;
    if (id.empty()) {
        Engine::Log::Error("GUID NOT SET", this);
        return;
    }
    if (Recorded(id)) {
        completed = true;
        return;
    }
    for (Engine::Component* c : gameObject()->GetComponents<Engine::Component>())
        if (auto* plugin = dynamic_cast<ILevelEventPlugin*>(c)) plugin->Init(this);
}

void Objective::StartObjective() {
    WaypointRequests::Current().AddWaypoint(id, FollowTarget(), WaypointType::Objective);
}

void Objective::CompleteObjective() {
    completed = true;
    if (id.empty() || Recorded(id)) return;
    if (App::gameSaveData) {
        // Recorded before anyone is told, so a nested call from the system or a handler stops at
        // the check above. The chain hears of it before the event's listeners do.
        App::gameSaveData->completedObjectives.push_back(id);
        App::SaveGame();
    }
    if (ObjectiveSystem* system = objectiveSystem.Get()) system->CompleteObjective();
    WaypointRequests::Current().RemoveWaypoint(id);
    OnObjectiveCompleted.Raise();
}

bool Objective::IsUnlocked() const {
    ObjectiveSystem* system = objectiveSystem.Get();
    if (!system) return true;
    const auto& list = system->Objectives();
    // Finds itself by id and looks one place back. With A complete and B open in a chain A, B, C,
    // B is unlocked and C is not. An empty slot before it counts as not complete.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i] || list[i]->Id() != id) continue;
        return i == 0 || (list[i - 1] && list[i - 1]->Completed());
    }
    return true;
}

void Objective::SetGUID() {
    if (world() || !id.empty()) return;
    id = Engine::NewGuid();
    Engine::Log::Error("New guid set for object", this);
}

} // namespace Framework
