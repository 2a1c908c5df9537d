// Physics: the world module that keeps the enabled colliders and rigid bodies, answers
// queries, steps bodies in the fixed steps and raises collision and trigger callbacks.
//
// Sections: settings and layers · queries · stepping · registration (components only)
//
// Timing. The world copies collider transforms at the start of every fixed step and once per
// frame before Update (SyncTransforms); queries answer from that copy, so a collider moved by
// its transform is seen by queries from the next sync on (call SyncTransforms to see it at
// once). A new collider is seen at once. Bodies, character controllers and their own moves
// update the copy as they go.
//
// Result order. Every query that returns several colliders orders them by the colliders'
// instance ids (creation order), whatever the grid or the registration order was, so equal
// scenes give equal results.
//
// Callbacks. OnCollisionEnter is raised once when a body's collider starts touching a static
// collider (resting contact does not raise it again). OnTriggerEnter/OnTriggerExit are raised
// when any collider, controller or body collider starts or stops overlapping a trigger
// collider; pairs on one object or on an object and its ancestor never count. The components
// of both objects receive the callback (enabled or not, as long as the object is active and in
// a loaded scene). A collider that is disabled, deactivated or destroyed raises OnTriggerExit
// at once for every pair it was in. Pairs of layers that do not collide raise nothing.
#pragma once

#include "platform/core/World.h"
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class CharacterController;
class Collider;
class PhysicsSettings;
class Rigidbody;

class Physics final : public WorldModule {
public:
    explicit Physics(World& world);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The physics module of the component's world; null while the component is in no scene.
    static Physics* Of(const Component* component);

    // ---- settings and layers
    void ApplySettings(const PhysicsSettings& settings); // logs and skips unknown layer names
    const Vector3& gravity() const;
    void SetGravity(const Vector3& g);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    bool LayersCollide(int layerA, int layerB) const { return !GetIgnoreLayerCollision(layerA, layerB); }
    // Layer of a name, or of a number written as text; -1 when unknown.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const; // empty when unnamed
    // Mask of the named layers; unknown names are logged and skipped.
    std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    // ---- queries (touching counts as overlapping)
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask = LayerMask::ALL,
                                         bool includeTriggers = true);
    // Clears `results` and fills it; no allocation once the vector has grown.
    void OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                       std::uint32_t layerMask = LayerMask::ALL, bool includeTriggers = true);
    // Writes at most results.size() colliders (the first ones in result order); returns the count.
    int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                              std::uint32_t layerMask = LayerMask::ALL, bool includeTriggers = true);
    bool CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask = LayerMask::ALL,
                     bool includeTriggers = true);
    // Nearest hit along the ray (direction normalised here); colliders containing the origin
    // are not hit. Ties keep the lower instance id.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITE_DISTANCE,
                 std::uint32_t layerMask = LayerMask::ALL, bool includeTriggers = true);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = INFINITE_DISTANCE,
                                       std::uint32_t layerMask = LayerMask::ALL, bool includeTriggers = true);

    // Every registered collider, in instance id order (for the navmesh builder and tools).
    void GetColliders(std::vector<Collider*>& out) const;
    int colliderCount() const;

    // ---- stepping
    // Copies the transforms of every registered collider into the query structures.
    void SyncTransforms();
    void OnPhase(FramePhase phase) override;

    // ---- registration (called by the components)
    void Register(Collider* collider);
    void Unregister(Collider* collider);
    void Register(Rigidbody* body);
    void Unregister(Rigidbody* body);

    struct Impl;

private:
    friend class CharacterController;
    friend class Rigidbody;
    void Step(float dt);
    CollisionFlags MoveController(CharacterController& controller, const Vector3& motion);

    World& world;
    std::unique_ptr<Impl> impl;
};

// Registers every physics component and asset type with the TypeRegistry.
void RegisterPhysicsTypes();

} // namespace Engine
