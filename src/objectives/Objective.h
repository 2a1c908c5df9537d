// One step of a level's objective chain. The kinds (ObjectiveKinds.h) watch one event each and
// call CompleteObjective when their condition holds; completion is recorded by id in the save's
// completedObjectives, so a restart finds the chain where it stood.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <string>

namespace Framework {

class Objective;
class ObjectiveSystem;

// Components on an objective's object that take part in it (the level events); initialised by
// the objective while it is not yet complete.
class ILevelEventPlugin {
public:
    virtual ~ILevelEventPlugin() = default;
    virtual void Init(Objective* parentObjective) = 0;
};

class Objective : public Engine::Component {
public:
    const std::string& Name() const { return objectiveName; }
    const std::string& Id() const { return id; }
    bool PanCameraOnObjectiveStart() const { return panCameraOnObjectiveStart; }
    float PanDelay() const { return panDelay; }
    bool Completed() const { return completed; }
    bool Unlocked() const { return IsUnlocked(); }

    // What the waypoint and the camera pan point at.
    virtual Engine::Transform* FollowTarget() { return followTarget.Get(); }
    virtual void SetFollowTarget(Engine::Transform* target) { followTarget = target; }
    // The base part: the system, the save's verdict, the plugins. The kinds then wire their
    // trigger, whether or not the objective is complete already.
    virtual void Init(ObjectiveSystem* system);
    // Highlights the target in the world; the base does nothing.
    virtual void Flash() {}

    // The objective's waypoint (tagged with its id) on what FollowTarget reads now.
    void StartObjective();
    // Records the id (once) and tells the chain; a second call only sets Completed.
    void CompleteObjective();
    // First in the chain, or the one before it is complete; one not in the chain counts as
    // unlocked.
    bool IsUnlocked() const;
    // Authoring: an empty id outside a running scene gets a new GUID ("New guid set for object").
    void SetGUID();

    Engine::Event<> OnObjectiveCompleted;

    void Fields(Engine::FieldVisitor& f) override;

protected:
    std::string objectiveName;
    std::string id;
    bool panCameraOnObjectiveStart = false;
    float panDelay = 1.0f;
    Engine::Ref<ObjectiveSystem> objectiveSystem;
    Engine::Ref<Engine::Transform> followTarget;
    bool completed = false;
};

} // namespace Framework
