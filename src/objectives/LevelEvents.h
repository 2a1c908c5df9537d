// The 17 numbered level events of the analytics: completed by what happens in the world and
// reported (level complete, then level start of the next open one) strictly in number order,
// exactly once, across restarts. The records are the save's levelEvents (event N at N - 1).
#pragma once

#include "objectives/Objective.h"

#include <vector>

namespace Framework {

class ResourceBehaviour;

// The bookkeeping on the save's records, shared by every event source.
namespace LevelEventLog {
// Marks event `number` completed and reports what is due; false when it was completed already.
bool Complete(int number);
// Events 1..level all sent / all completed.
bool AllPreviousLevelsEventsSent(int level);
bool AllPreviousLevelEventsCompleted(int level);
// Number of the first open event, or -1 when every event is completed.
int GetNextNotCompletedLevelEvent();
} // namespace LevelEventLog

class LevelEventBehaviour : public Engine::Component, public ILevelEventPlugin {
public:
    void Init(Objective* parentObjective) override {}
    void CompleteObjective();
    bool IsCompleted() const;
    int CompleteLevelIndex() const { return completeLevelIndex; }
    void Fields(Engine::FieldVisitor& f) override;

protected:
    int completeLevelIndex = 1;
};

// Completed with its objective.
class ObjectiveLevelEvents : public LevelEventBehaviour {
public:
    void Init(Objective* parentObjective) override;
};

// Completed by the death of any listed resource object.
class DestroyObjectLevelEvent : public LevelEventBehaviour {
public:
    void Init(Objective* parentObjective) override;
    const std::vector<Engine::Ref<ResourceBehaviour>>& Resources() const { return resources; }
    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Start() override;

private:
    std::vector<Engine::Ref<ResourceBehaviour>> resources;
    bool subscribed = false;
};

// Asks the publisher once per save to show the rating prompt when the player walks in.
class RateUpTrigger : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider* other) override;
};

} // namespace Framework
