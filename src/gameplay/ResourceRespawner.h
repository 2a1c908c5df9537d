// Brings a resource object back `respawnTime` seconds after it broke, and after a level load
// that found it recorded as destroyed. The delays run on the application's routine host, so
// they fire although the resource's own object is inactive.
#pragma once

#include "gameplay/ResourceBehaviour.h"

namespace Framework {

class ResourceRespawner : public Engine::Component, public IResourcePlugin {
public:
    float respawnTime = 15.0f; // seconds of game time
    Engine::ClipTransition respawnClip;
    Engine::Ref<ResourceBehaviour> targetResource;

    void Init(ResourceBehaviour* target) override;
    void Respawn();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OnDestroy() override;

private:
    void OnResourceInit();
    void OnResourceDie();
    void ScheduleRespawn();
    void Unsubscribe();

    Engine::EventHandle initHandle = 0;
    Engine::EventHandle dieHandle = 0;
};

} // namespace Framework
