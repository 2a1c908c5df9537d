/*
 * Keeps a list of zombies from two sources, those placed in the level and those of each new chunk,
 * and walks it every frame. Update first derives the direction of motion from the last two
 * positions, then shows or hides zombies by distance and raises the hits. It does not mark a
 * zombie as hit itself: it relies on a listener of OnCollisionHappen to set isSmashed. The spawner
 * arrives through Construct, which may come before or after the component is enabled.
 */
#include "driving/SmashTrigger.h"

#include "app/AppBase.h"
#include "app/CustomPhysics.h"
#include "app/Scene.h"
#include "driving/RoadZombiesSpawner.h"
#include "driving/Smashable.h"
#include "driving/ZombiesChunk.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace Framework {

void SmashTrigger::Construct(RoadZombiesSpawner* spawner) {
    roadZombiesSpawner = spawner;
    Subscribe();
}

// Called from both Construct and OnEnable, so whichever comes last makes the subscription. The
// handle test prevents a second one, which would add each chunk's zombies twice.
void SmashTrigger::Subscribe() {
    RoadZombiesSpawner* spawner = roadZombiesSpawner.Get();
    if (!spawner || chunkCreatedHandle || !isActiveAndEnabled()) return;
    chunkCreatedHandle = spawner->OnChunkCreated.Add([this](ZombiesChunk* c) { HandleChunkCreated(c); });
}

void SmashTrigger::OnEnable() { Subscribe(); }

void SmashTrigger::OnDisable() {
    if (RoadZombiesSpawner* spawner = roadZombiesSpawner.Get(); spawner && chunkCreatedHandle)
        spawner->OnChunkCreated.Remove(chunkCreatedHandle);
    chunkCreatedHandle = 0;
}

void SmashTrigger::Start() {
    // Gives the first Update a real previous position to measure from, instead of the zero vector.
    lastPosition = transform()->position();
    movementDirection = Engine::Vector3(0);
    Engine::Ref<SmashTrigger> self(this);
    Scene::Ready([self] {
        if (!self) return;
        // The zombies placed in the level itself, under its controller (chunks add theirs).
        std::vector<Engine::Ref<Smashable>> placed;
        if (Scene* controller = AppBase::scene.Get())
            for (Smashable* z : controller->GetComponentsInChildren<Smashable>(true)) placed.emplace_back(z);
        // Placed at the front, so zombies of chunks created before the scene was ready stay in the
        // list behind them.
        self->zombiesToSmash.insert(self->zombiesToSmash.begin(), placed.begin(), placed.end());
    });
}

void SmashTrigger::HandleChunkCreated(ZombiesChunk* chunk) {
    if (!chunk) return;
    for (Smashable* z : chunk->Zombies()) zombiesToSmash.emplace_back(z);
}

void SmashTrigger::Update() {
    if (!Scene::GameReady()) return;
    Engine::Vector3 position = transform()->position();
    Engine::Vector3 delta = position - lastPosition;
    float length = Engine::VectorMath::Magnitude(delta);
    // Below this length the division would magnify noise or divide by zero. The result is either a
    // unit vector or exactly zero, which is what the moving test relies on.
    movementDirection = length > 1e-5f ? delta / length : Engine::Vector3(0);
    lastPosition = position;
    bool moving = Engine::VectorMath::SqrMagnitude(movementDirection) >= 1e-10f;
    Engine::Transform *p1 = point1.Get(), *p2 = point2.Get(), *p3 = point3.Get(), *p4 = point4.Get();
    // If a corner is missing, zombies are still shown and hidden by distance, but no hit is
    // raised.
    const bool hasArea = p1 && p2 && p3 && p4;
    Engine::Vector3 c1, c2, c3, c4;
    if (hasArea) c1 = p1->position(), c2 = p2->position(), c3 = p3->position(), c4 = p4->position();
    // Raising may add chunks (and so zombies) to the list: walk it by index.
    for (std::size_t i = 0; i < zombiesToSmash.size(); ++i) {
        Smashable* z = zombiesToSmash[i].Get();
        // A zombie that has been destroyed is passed over; its entry stays in the list.
        if (!z) continue;
        Engine::GameObject* go = z->gameObject();
        Engine::Vector3 q = z->transform()->position();
        float d = Engine::VectorMath::Distance(q, position);
        bool show = d <= minimalDistanceToDisplay;
        if (go->activeSelf() != show) go->SetActive(show);
        if (!moving) break; // standing still: nothing more this pass
        // A zombie can be active itself while its chunk is switched off, so activeInHierarchy is
        // needed here. The cheap tests come first and spare most of the list the area test.
        if (d > minimalDistanceToConsiderCollision || !go->activeInHierarchy() || z->isSmashed) continue;
        // Only X and Z are passed, so height plays no part in the area test, though it does count
        // in the distance d.
        if (hasArea && CustomPhysics::PointIntersectsRotatedRectangle(c1, c2, c3, c4, q.x, q.z))
            OnCollisionHappen.Raise(z);
    }
}

void SmashTrigger::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("minimalDistanceToConsiderCollision", minimalDistanceToConsiderCollision);
    f("minimalDistanceToDisplay", minimalDistanceToDisplay);
    f.Required("point1", point1);
    f.Required("point2", point2);
    f.Required("point3", point3);
    f.Required("point4", point4);
}

} // namespace Framework
