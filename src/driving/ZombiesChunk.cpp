/*
 * Lays a chunk's zombies out at random, spaced points and switches the chunk off once the car has
 * left it behind. Setup can run again on the same chunk: the zombies are looked up only once, and
 * each one placed is reset before it is moved. The spawner must position the chunk before calling
 * Setup, as the points are offsets from it.
 */
#include "driving/ZombiesChunk.h"

#include "app/PoissonDiscSampling.h"
#include "driving/CarBehaviour.h"
#include "driving/Smashable.h"
#include "driving/SmashableAnimator.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace Framework {

void ZombiesChunk::Awake() { FindZombies(); }

void ZombiesChunk::FindZombies() {
    if (found) return;
    found = true;
    zombies = GetComponentsInChildren<Smashable>(true);
}

int ZombiesChunk::Setup() {
    // Covers a Setup that comes before Awake; otherwise it returns at once.
    FindZombies();
    std::vector<Engine::Vector2> points = PoissonDiscSampling::GeneratePoints(radius, regionSize, RejectionSamples);
    Engine::Vector3 origin = transform()->position();
    // The number of points varies from call to call, so the smaller count bounds both lists: 12
    // points and 10 zombies place 10.
    std::size_t count = std::min(points.size(), zombies.size());
    for (std::size_t i = 0; i < count; ++i) {
        Smashable* z = zombies[i];
        z->isSmashed = false;
        // Comes before the move below, which keeps the Y that Restore has just put back.
        if (SmashableAnimator* animator = z->Animator()) animator->Restore();
        Engine::Transform* t = z->transform();
        // The sample points are flat, so their y becomes an offset along world Z.
        t->SetPosition({origin.x + points[i].x, t->position().y, origin.z + points[i].y});
        float a = Engine::Random::Range(minZombiesRotationAngle, maxZombiesRotationAngle);
        // An angle of 0 gives yaw -90, the heading SmashableAnimator holds for distant runners; an
        // angle of 20 gives -70.
        t->SetEulerAngles({0.0f, a - 90.0f, 0.0f});
    }
    return static_cast<int>(count);
}

void ZombiesChunk::FixedUpdate() {
    CarBehaviour* car = CarBehaviour::Instance();
    if (!car) return;
    // The difference is negative while the chunk lies ahead of the car, so only chunks behind it
    // are switched off.
    if (car->transform()->position().x - transform()->position().x > RenderDistanceBehindCar)
        gameObject()->SetActive(false);
}

void ZombiesChunk::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("radius", radius);
    f("regionSize", regionSize);
    f("minZombiesRotationAngle", minZombiesRotationAngle);
    f("maxZombiesRotationAngle", maxZombiesRotationAngle);
}

} // namespace Framework
