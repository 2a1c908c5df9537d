// Fills the road with zombie chunks ahead of the car: chunkAmount slots every chunkLength
// units along +X from the spawner; each slot is filled once, with a chunk from the pool, when
// the car comes within renderDist of it. Bound to the scene's container by the location
// installer so the smash trigger can hear of new chunks.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include <vector>

namespace Framework {

class GameObjectPool;
class ZombiesChunk;

class RoadZombiesSpawner : public Engine::Component {
public:
    float chunkLength = 20.0f;
    int chunkAmount = 0;
    int renderDist = 40;
    Engine::Ref<GameObjectPool> zombiesPool;

    Engine::Event<ZombiesChunk*> OnChunkCreated;

    const std::vector<bool>& RoadChunks() const { return roadChunks; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    std::vector<bool> roadChunks; // one per slot: filled yet
};

} // namespace Framework
