// The level's objective chain: the current objective is the first one not complete. One per
// scene, under the map; the map's Init initialises it after the resource objects and the loot
// and before the map chunks.
#pragma once

#include "camp/Map.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <vector>

namespace Framework {

class CameraFollowTargetConfig;
class Objective;
namespace Infrastructure::Services {
class ICinematicsService;
}

class ObjectiveSystem : public Engine::Component, public IMapStartStep {
public:
    static ObjectiveSystem* Instance();

    void Construct(Infrastructure::Services::ICinematicsService* cinematicsService);

    const std::vector<Engine::Ref<Objective>>& Objectives() const { return objectives; }
    void Init();
    // None when every objective is complete.
    Objective* GetCurrentObjective() const;
    // The camera pan to the current objective; not while a cinematic shows.
    void ShowCurrentObjective();
    // Called by Objective::CompleteObjective only: the change event, then the next objective's
    // waypoint.
    void CompleteObjective();

    Engine::Event<> OnObjectiveChanged;

    int MapStartStage() const override { return 0; }
    void MapStart() override { Init(); }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ref<CameraFollowTargetConfig> cameraFollowTargetConfig;
    std::vector<Engine::Ref<Objective>> objectives;
    Infrastructure::Services::ICinematicsService* cinematicsService = nullptr;
};

} // namespace Framework
