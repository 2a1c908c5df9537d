/*
 * Keeps one flag per road slot and, on each physics step, tests the unfilled ones against the
 * car's distance. Start sizes the flags, so there are no slots until it has run. A slot in range
 * takes a chunk from the pool, which is moved, laid out and then announced to listeners.
 */
#include "driving/RoadZombiesSpawner.h"

#include "app/GameObjectPool.h"
#include "driving/CarBehaviour.h"
#include "driving/ZombiesChunk.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace Framework {

// A negative chunkAmount becomes zero first; cast straight to size_t it would turn into a huge
// count.
void RoadZombiesSpawner::Start() { roadChunks.assign(static_cast<std::size_t>(std::max(chunkAmount, 0)), false); }

void RoadZombiesSpawner::FixedUpdate() {
    CarBehaviour* car = CarBehaviour::Instance();
    GameObjectPool* pool = zombiesPool.Get();
    if (!car || !pool) return;
    Engine::Vector3 carPosition = car->transform()->position();
    Engine::Vector3 origin = transform()->position();
    for (std::size_t i = 0; i < roadChunks.size(); ++i) {
        if (roadChunks[i]) continue;
        Engine::Vector3 slot = origin + Engine::Vector3(1, 0, 0) * (static_cast<float>(i) * chunkLength);
        // With the car at the spawner, chunkLength 20 and renderDist 40, the slots at 0 and 20
        // fill and the one at 40 waits.
        if (Engine::VectorMath::Distance(carPosition, slot) >= static_cast<float>(renderDist)) continue;
        roadChunks[i] = true;
        ZombiesChunk* chunk = pool->Take<ZombiesChunk>();
        if (!chunk) {
            Engine::Log::Error("RoadZombiesSpawner: the pool holds no zombie chunk", this);
            continue;
        }
        // Must come before Setup, which spreads the zombies around the chunk's own position.
        chunk->transform()->SetPosition(slot);
        chunk->Setup();
        OnChunkCreated.Raise(chunk);
    }
}

void RoadZombiesSpawner::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("chunkLength", chunkLength);
    f("chunkAmount", chunkAmount);
    f("renderDist", renderDist);
    f.Required("zombiesPool", zombiesPool);
}

} // namespace Framework
