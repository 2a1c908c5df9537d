// A thrown loot item: one unit of a resource, taken from the loot-drop pool by a resource
// object, thrown with a force, and collected where it first touches the ground (layer 7). The
// unit then flies to its HUD counter and is credited when it arrives. The pool takes the item
// back when it raises OnPickup.
#pragma once

#include "app/IPoolable.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

#include <string>

namespace Engine {
class Rigidbody;
class SpriteRenderer;
} // namespace Engine

namespace Framework {

class VfxPool;

class LootDrop : public Engine::Component, public IPoolable {
public:
    static constexpr float FLY_TO_HUD_DURATION = 0.5f; // seconds

    Engine::Ref<Engine::Rigidbody> rigidBody;
    int dropForce = 1; // scale of the throw force
    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
    std::string Key; // resource key of this drop

    Engine::Event<LootDrop*> OnPickup;

    void Construct(VfxPool* vfxPool);

    // Puts the drop at spawnPosition on the loot layer with the key's sprite, facing the
    // camera, and throws it.
    void Setup(const Engine::Vector3& spawnPosition, const std::string& key);
    // (rx·F, 10·F, rz·F) with rx, rz in [0.5, 5], both horizontal parts negated half the time:
    // towards +x+z or −x−z, never the other two quadrants.
    void Drop();
    // Collected: pick-up effect, flight to the HUD, back to the pool.
    void PickUp();

    // The force Drop applies for the given draws (rx, rz in [0.5, 5], flip 0 or 1).
    static Engine::Vector3 ThrowForce(float rx, float rz, int flip, int force);

    void OnCollisionEnter(const Engine::Collision& collision) override;
    void Fields(Engine::FieldVisitor& f) override;

private:
    Engine::Ref<VfxPool> vfxPool;
};

} // namespace Framework
