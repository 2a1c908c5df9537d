// A part of the level's map locked behind an objective: until the objective completes, the
// ground overlay is tinted, a padlock shows, the chunk's objects wear the "hidden" tint and its
// resource objects can't be damaged. The objective's completion unlocks it with a short fade.
#pragma once

#include "camp/Map.h"
#include "platform/core/Component.h"

#include <vector>

namespace Engine {
class SpriteRenderer;
}

namespace Framework {

class Objective;
class ResourceBehaviour;

class MapChunk : public Engine::Component, public IMapStartStep {
public:
    void Init();
    void SetUnlock(bool unlocked, bool doAnimation);
    void SetLocked(bool value, bool doAnimation);
    // With no rewarded ad available now, the chunk's resource piles stay off for the scene.
    void SetupResourcePiles();
    void SetChunkObjects(std::vector<Engine::Ref<Engine::GameObject>> objects) { chunkObjects = std::move(objects); }

    bool Locked() const { return locked; }
    Objective* CompleteObjectiveToUnlock() const { return completeObjectiveToUnlock.Get(); }
    const std::vector<ResourceBehaviour*>& ChunkResources() const { return chunkResources; }

    int MapStartStage() const override { return 1; }
    void MapStart() override { Init(); }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Update() override;

private:
    Engine::Ref<Engine::GameObject> lockedAreaHolder;
    Engine::Ref<Engine::SpriteRenderer> lockedSpriteRenderer;
    Engine::Ref<Engine::SpriteRenderer> padlockSpriteRenderer;
    Engine::Ref<Objective> completeObjectiveToUnlock;
    std::vector<Engine::Ref<Engine::GameObject>> chunkObjects;
    std::vector<ResourceBehaviour*> chunkResources;
    bool locked = false;
};

} // namespace Framework
