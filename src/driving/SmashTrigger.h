// On the car: finds the road zombies its front hits. Every frame it shows only the zombies
// within minimalDistanceToDisplay and, while the car moves, tests those within
// minimalDistanceToConsiderCollision against the hit area of four corner points on the ground
// plane (no physics queries). Each hit is raised once through OnCollisionHappen.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

#include <vector>

namespace Framework {

class RoadZombiesSpawner;
class Smashable;
class ZombiesChunk;

class SmashTrigger : public Engine::Component {
public:
    float minimalDistanceToConsiderCollision = 4.0f;
    float minimalDistanceToDisplay = 40.0f;
    Engine::Ref<Engine::Transform> point1, point2, point3, point4; // corners of the hit area

    Engine::Event<Smashable*> OnCollisionHappen;

    void Construct(RoadZombiesSpawner* roadZombiesSpawner);

    // The unit direction of the trigger's motion over the last frame, or zero.
    Engine::Vector3 MovementDirection() const { return movementDirection; }
    // Appends the chunk's zombies (a reused chunk adds them again).
    void HandleChunkCreated(ZombiesChunk* chunk);
    const std::vector<Engine::Ref<Smashable>>& ZombiesToSmash() const { return zombiesToSmash; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Subscribe();
    std::vector<Engine::Ref<Smashable>> zombiesToSmash;
    Engine::Vector3 lastPosition{0};
    Engine::Vector3 movementDirection{0};
    Engine::Ref<RoadZombiesSpawner> roadZombiesSpawner; // the scene container's (may go first at unload)
    Engine::EventHandle chunkCreatedHandle = 0;
};

} // namespace Framework
