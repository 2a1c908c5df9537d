// State of the physics world (internal to the module): collider slots, the grid, the layer
// matrix, the pair tables and the queued callbacks.
#pragma once

#include "platform/core/Object.h"
#include "platform/physics/BroadPhase.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeMath.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

struct Physics::Impl {
    struct Proxy {
        Collider* collider = nullptr; // null: free slot
        ColliderShape shape;
        Bounds bounds;
        std::uint64_t order = 0;   // the collider's instance id: result order
        Rigidbody* body = nullptr; // enabled Rigidbody on the same object
        bool trigger = false;
        bool controller = false;
        Matrix4 matrix{0};                         // transform at the last sync
        float params[Collider::SHAPE_PARAMS] = {}; // shape values at the last sync
    };
    struct Pair {
        int a = -1, b = -1; // trigger pairs: a < b; contact pairs: a = body's collider, b = static
        std::uint32_t stamp = 0;
    };
    struct QueuedEvent {
        enum Kind : std::uint8_t { COLLISION_ENTER, TRIGGER_ENTER, TRIGGER_EXIT } kind;
        Ref<Collider> a, b;
        int pa = -1, pb = -1;
        ContactPoint contact;     // seen from a
        Vector3 relativeVelocity; // b's velocity minus a's
        std::uint64_t orderA = 0, orderB = 0;
    };

    std::vector<Proxy> proxies;
    std::vector<int> freeSlots;
    std::vector<int> triggers;      // proxy ids of trigger colliders
    std::vector<Rigidbody*> bodies; // enabled bodies in enabling order
    BroadPhase grid;

    std::uint32_t ignored[LAYER_COUNT] = {}; // bit b of row a: layers a and b do not collide
    std::string layerNames[LAYER_COUNT];
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    float bounceThreshold = 2.0f;
    float sleepThreshold = 0.005f;
    float sleepDelay = 0.4f;
    float contactOffset = 0.01f;

    std::unordered_map<std::uint64_t, Pair> triggerPairs;
    std::unordered_map<std::uint64_t, Pair> contactPairs;
    std::uint32_t stepStamp = 0;
    std::vector<QueuedEvent> events;

    std::vector<int> scratchIds;
    std::vector<Collider*> scratchColliders;

    static std::uint64_t TriggerKey(int a, int b) {
        if (a > b) std::swap(a, b);
        return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
    }
    static std::uint64_t ContactKey(int body, int other) {
        return (static_cast<std::uint64_t>(body) << 32) | static_cast<std::uint32_t>(other);
    }

    bool LayersCollide(int a, int b) const {
        if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) return true;
        return (ignored[a] & (1u << b)) == 0;
    }
    static int LayerOf(const Proxy& p);
    // True when the two colliders belong to one object or to an object and its ancestor.
    static bool SameFamily(const Collider* a, const Collider* b);
    // Static for bodies and controllers: no trigger, no dynamic body.
    bool IsSolidObstacle(const Proxy& p) const;

    static int ProxyOf(const Collider* c) { return c ? c->proxy : -1; }
    void SyncProxy(int id);
    void StepBody(Rigidbody& body, float dt);
    void EndContactPairs();    // drops the pairs of awake bodies that did not touch this step
    void UpdateTriggerPairs(); // queues trigger enters and exits
    void CollectCandidates(const Bounds& bounds, std::vector<int>& out);
};

// Raises the queued callbacks in order, skipping those whose colliders died or whose pair
// ended meanwhile; callbacks may change the world freely.
void DeliverPhysicsEvents(Physics::Impl& state, std::vector<Physics::Impl::QueuedEvent>& events);

} // namespace Engine
