// Sections: construction and settings · layers · registration · sync · queries · types
#include "platform/physics/Physics.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Engine {

// ---- construction and settings -------------------------------------------------------------
Physics::Physics(World& w) : world(w), impl(std::make_unique<Impl>()) { impl->layerNames[0] = "Default"; }

// Defaulted here, where Impl is a complete type, because unique_ptr needs that to delete it.
Physics::~Physics() = default;

// Null only for a null component or one outside a world; otherwise the address of that world's own
// module.
Physics* Physics::Of(const Component* component) {
    World* w = component ? component->world() : nullptr;
    return w ? &w->Module<Physics>() : nullptr;
}

// Replaces gravity, thresholds, layer names and the whole ignore table, including pairs set
// earlier through IgnoreLayerCollision. Bad entries are logged and skipped while the rest still
// apply. Negative thresholds become 0.
void Physics::ApplySettings(const PhysicsSettings& s) {
    const std::string where = "PhysicsSettings " + (s.AssetPath().empty() ? std::string("(unnamed)") : s.AssetPath());
    impl->gravity = s.gravity;
    impl->bounceThreshold = std::max(0.0f, s.bounceThreshold);
    impl->sleepThreshold = std::max(0.0f, s.sleepThreshold);
    impl->sleepDelay = std::max(0.0f, s.sleepDelay);
    impl->contactOffset = std::max(0.0f, s.contactOffset);
    if (s.broadphaseCellSize > 0.0f)
        impl->grid.SetCellSize(s.broadphaseCellSize);
    else
        Log::Error(where + ": broadphaseCellSize must be above 0, keeping " + std::to_string(impl->grid.cellSize()));

    for (auto& n : impl->layerNames)
        n.clear();
    // Slot 0 is named again right after the clear, so it keeps "Default" unless an entry with
    // index 0 overrides it below.
    impl->layerNames[0] = "Default";
    for (size_t i = 0; i < s.layers.size(); ++i) {
        const LayerName& l = s.layers[i];
        if (l.index < 0 || l.index >= LAYER_COUNT) {
            Log::Error(where + ": layers[" + std::to_string(i) + "] has index " + std::to_string(l.index) +
                       ", outside 0..31");
            continue;
        }
        impl->layerNames[l.index] = l.name;
    }
    // Pairs are resolved by NameToLayer, which reads layerNames, so the names above must be in
    // place before this part runs.
    for (auto& row : impl->ignored)
        row = 0;
    for (size_t i = 0; i < s.ignoredPairs.size(); ++i) {
        const LayerPair& p = s.ignoredPairs[i];
        int a = NameToLayer(p.a), b = NameToLayer(p.b);
        if (a < 0 || b < 0) {
            Log::Error(where + ": ignoredPairs[" + std::to_string(i) + "] names unknown layer \"" +
                       (a < 0 ? p.a : p.b) + "\"");
            continue;
        }
        IgnoreLayerCollision(a, b, true);
    }
}

const Vector3& Physics::gravity() const { return impl->gravity; }
void Physics::SetGravity(const Vector3& g) { impl->gravity = g; }

// ---- layers --------------------------------------------------------------------------------
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= LAYER_COUNT || b < 0 || b >= LAYER_COUNT) {
        Log::Error("IgnoreLayerCollision: layers must be within 0..31 (got " + std::to_string(a) + ", " +
                   std::to_string(b) + ")");
        return;
    }
    // Both rows change together so that the answer does not depend on argument order: ignoring 2
    // and 5 sets bit 5 in row 2 and bit 2 in row 5. With a == b the layer ignores itself.
    if (ignore) {
        impl->ignored[a] |= 1u << b;
        impl->ignored[b] |= 1u << a;
    } else {
        impl->ignored[a] &= ~(1u << b);
        impl->ignored[b] &= ~(1u << a);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const { return !impl->LayersCollide(a, b); }

int Physics::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (impl->layerNames[i] == name) return i;
    // Plain numbers work as a fallback after the names, so a layer named "7" in slot 3 yields 3,
    // not 7. Without such a name, "7" and "07" yield 7. The limit of two characters keeps stoi far
    // from overflow, and values past the last layer, such as "32", yield -1.
    if (name.size() <= 2 &&
        std::all_of(name.begin(), name.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        int v = std::stoi(std::string(name));
        return v < LAYER_COUNT ? v : -1;
    }
    return -1;
}

const std::string& Physics::LayerToName(int layer) const {
    // The result is a reference, so the out-of-range case needs a string that outlives the call.
    // Callers cannot tell it from a layer without a name, as both read empty.
    static const std::string none;
    return layer >= 0 && layer < LAYER_COUNT ? impl->layerNames[layer] : none;
}

// Unknown names are logged and add no bit, so the others still count: names on layers 0 and 3 give
// 1 | 8 = 9. If none is known the mask is 0.
std::uint32_t Physics::GetMask(std::initializer_list<std::string_view> names) const {
    std::uint32_t mask = 0;
    for (std::string_view n : names) {
        int l = NameToLayer(n);
        if (l < 0)
            Log::Error("GetMask: unknown layer \"" + std::string(n) + "\"");
        else
            mask |= 1u << l;
    }
    return mask;
}

// ---- registration --------------------------------------------------------------------------
int Physics::Impl::LayerOf(const Proxy& p) {
    // Read from the game object on each call instead of being stored in the proxy, so queries see
    // a layer change without waiting for a sync.
    GameObject* go = p.collider->gameObject();
    return go ? go->layer : 0;
}

// True for the same object, or when one is an ancestor of the other. Two siblings under a shared
// parent are not family.
bool Physics::Impl::SameFamily(const Collider* a, const Collider* b) {
    GameObject* ga = a->gameObject();
    GameObject* gb = b->gameObject();
    if (ga == gb) return true;
    return ga->transform->IsChildOf(gb->transform) || gb->transform->IsChildOf(ga->transform);
}

// A body pointer is set only while the Rigidbody is registered, so a collider whose body is not
// registered counts as a solid obstacle as well.
bool Physics::Impl::IsSolidObstacle(const Proxy& p) const { return !p.trigger && (!p.body || p.body->isKinematic); }

// Brings one occupied slot up to date with its collider; the slot must hold one, which
// SyncTransforms checks first.
void Physics::Impl::SyncProxy(int id) {
    Proxy& p = proxies[id];
    const Transform* t = p.collider->transform();
    const Matrix4& m = t->localToWorldMatrix();
    // Zeroed because shapes fill only part of it (a sphere writes 4 of 8 floats) while the
    // comparison below covers the whole array.
    float params[Collider::SHAPE_PARAMS] = {};
    p.collider->ShapeParams(params);
    // Controllers never count as triggers, whatever their isTrigger field says; Register applies
    // the same rule.
    bool trig = p.collider->isTrigger && !p.controller;
    // Exact comparison is intended: the stored values are copies from the last sync, so anything
    // unchanged matches bit for bit and the costly rebuild is skipped.
    if (trig == p.trigger && m == p.matrix && std::equal(params, params + Collider::SHAPE_PARAMS, p.params)) return;
    p.matrix = m;
    std::copy(params, params + Collider::SHAPE_PARAMS, p.params);
    p.collider->BuildShape(*t, p.shape);
    p.bounds = p.shape.GetBounds();
    // The grid must follow each change of bounds, or queries would look for the collider where it
    // used to be.
    grid.Update(id, p.bounds);
    // The triggers list holds exactly the ids whose proxy has trigger set. The erase relies on
    // that, since find must not return end().
    if (trig != p.trigger) {
        p.trigger = trig;
        if (trig)
            triggers.push_back(id);
        else
            triggers.erase(std::find(triggers.begin(), triggers.end(), id));
    }
}

// Broad phase only: fills out with ids whose last synced bounds overlap the given ones. Callers
// still have to filter by layer and test the exact shapes, and should not rely on the order of the
// ids.
void Physics::Impl::CollectCandidates(const Bounds& bounds, std::vector<int>& out) {
    out.clear();
    // Widened a little so that shapes that only touch are not lost to rounding.
    const Vector3 eps(ShapeMath::TOUCH_EPSILON * 4.0f);
    Vector3 lo = bounds.min() - eps, hi = bounds.max() + eps;
    grid.Query(bounds, [&](int id) {
        const Bounds& b = proxies[id].bounds;
        Vector3 blo = b.min(), bhi = b.max();
        // The boxes must overlap on all three axes; equal edges count as overlap.
        if (blo.x <= hi.x && bhi.x >= lo.x && blo.y <= hi.y && bhi.y >= lo.y && blo.z <= hi.z && bhi.z >= lo.z)
            out.push_back(id);
        return true;
    });
}

// Does nothing for a collider that already has a slot. The shape is built at once, so queries can
// find the collider before the next sync. The collider needs a transform.
void Physics::Register(Collider* c) {
    if (!c || c->proxy >= 0) return;
    int id;
    // Freed slots are reused before the table grows. Slots are not moved, so an id stays valid for
    // as long as its collider is registered.
    if (!impl->freeSlots.empty()) {
        id = impl->freeSlots.back();
        impl->freeSlots.pop_back();
    } else {
        id = static_cast<int>(impl->proxies.size());
        impl->proxies.emplace_back();
    }
    // Taken only after the table has grown, as emplace_back can move the proxies and leave an
    // older reference dangling.
    Impl::Proxy& p = impl->proxies[id];
    p = Impl::Proxy{};
    p.collider = c;
    // The instance id gives sorting and tie-breaks an order that does not depend on which slot was
    // reused.
    p.order = c->GetInstanceID();
    p.controller = dynamic_cast<CharacterController*>(c) != nullptr;
    p.trigger = c->isTrigger && !p.controller;
    Rigidbody* rb = c->GetComponent<Rigidbody>();
    // Works in either enable order: a body registered earlier is linked here, and one registered
    // later links its colliders in Register(Rigidbody*).
    p.body = rb && rb->registered ? rb : nullptr;
    c->proxy = id;
    p.matrix = c->transform()->localToWorldMatrix();
    c->ShapeParams(p.params);
    c->BuildShape(*c->transform(), p.shape);
    p.bounds = p.shape.GetBounds();
    impl->grid.Insert(id, p.bounds);
    if (p.trigger) impl->triggers.push_back(id);
}

// Removes every trace of the collider: pairs, grid entry, trigger entry, then the slot itself. The
// order matters, since the pair loops still read the proxy that is reset further down.
void Physics::Unregister(Collider* c) {
    if (!c || c->proxy < 0) return;
    const int id = c->proxy;
    Impl& s = *impl;
    // Trigger pairs end now; the exits are delivered once the tables are consistent again.
    std::vector<Impl::QueuedEvent> exits;
    for (auto it = s.triggerPairs.begin(); it != s.triggerPairs.end();) {
        if (it->second.a == id || it->second.b == id) {
            const Impl::Proxy& pa = s.proxies[it->second.a];
            const Impl::Proxy& pb = s.proxies[it->second.b];
            // The event copies collider pointers and orders now, because the slot reset below
            // wipes them from the proxy.
            Impl::QueuedEvent e{Impl::QueuedEvent::TRIGGER_EXIT,
                                pa.collider,
                                pb.collider,
                                it->second.a,
                                it->second.b,
                                {},
                                {},
                                pa.order,
                                pb.order};
            exits.push_back(e);
            it = s.triggerPairs.erase(it);
        } else {
            ++it;
        }
    }
    // A body that rested on this collider must fall again.
    for (auto it = s.contactPairs.begin(); it != s.contactPairs.end();) {
        if (it->second.a == id || it->second.b == id) {
            // Only side a's body is woken, and only when the leaving collider is side b. When it
            // is side a, the pair is just dropped.
            if (it->second.b == id)
                if (Rigidbody* rb = s.proxies[it->second.a].body) rb->WakeUp();
            it = s.contactPairs.erase(it);
        } else {
            ++it;
        }
    }
    s.grid.Remove(id);
    if (s.proxies[id].trigger) s.triggers.erase(std::find(s.triggers.begin(), s.triggers.end(), id));
    // The reset leaves a null collider, which is how SyncTransforms, Accepts and GetColliders
    // recognise a free slot.
    s.proxies[id] = Impl::Proxy{};
    s.freeSlots.push_back(id);
    c->proxy = -1;
    // Sorted by the orders of both sides, so delivery does not follow the iteration order of
    // triggerPairs: (3,9), (1,7), (3,5) go out as (1,7), (3,5), (3,9).
    std::sort(exits.begin(), exits.end(),
              [](auto& x, auto& y) { return x.orderA != y.orderA ? x.orderA < y.orderA : x.orderB < y.orderB; });
    DeliverPhysicsEvents(s, exits);
}

// The body starts awake with its rest timer at zero, even if it was asleep when last unregistered.
// Colliders not yet registered are skipped here and find the body in their own Register call.
void Physics::Register(Rigidbody* body) {
    if (!body || body->registered) return;
    body->registered = true;
    body->sleeping = false;
    body->restTime = 0.0f;
    impl->bodies.push_back(body);
    for (Collider* c : body->GetComponents<Collider>())
        if (c->proxy >= 0) impl->proxies[c->proxy].body = body;
}

// The colliders stay registered but lose their body pointer, so from now on the non-trigger ones
// count as solid obstacles.
void Physics::Unregister(Rigidbody* body) {
    if (!body || !body->registered) return;
    body->registered = false;
    auto& list = impl->bodies;
    list.erase(std::find(list.begin(), list.end(), body));
    for (Collider* c : body->GetComponents<Collider>())
        if (c->proxy >= 0) {
            // Cleared so that no proxy keeps a pointer to a body the world no longer tracks;
            // contact pairs with this collider as side a go with it.
            impl->proxies[c->proxy].body = nullptr;
            const int id = c->proxy;
            for (auto it = impl->contactPairs.begin(); it != impl->contactPairs.end();)
                it = it->second.a == id ? impl->contactPairs.erase(it) : std::next(it);
        }
}

// ---- sync ----------------------------------------------------------------------------------
void Physics::SyncTransforms() {
    for (int id = 0; id < static_cast<int>(impl->proxies.size()); ++id)
        if (impl->proxies[id].collider) impl->SyncProxy(id);
}

// A fixed step advances the simulation by fixedDeltaTime. BeforeUpdate moves nothing and only
// refreshes the proxies, so queries after it see the transforms as they stand at that point.
void Physics::OnPhase(FramePhase phase) {
    if (phase == FramePhase::FixedStep)
        Step(world.time.fixedDeltaTime);
    else if (phase == FramePhase::BeforeUpdate)
        SyncTransforms();
}

// ---- queries -------------------------------------------------------------------------------
namespace {
bool Accepts(const Physics::Impl::Proxy& p, std::uint32_t mask, bool includeTriggers) {
    // Must come first: LayerOf dereferences the collider, which is null in a free slot.
    if (!p.collider) return false;
    if (p.trigger && !includeTriggers) return false;
    return LayerMask::Contains(mask, Physics::Impl::LayerOf(p));
}
} // namespace

void Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                            std::uint32_t layerMask, bool includeTriggers) {
    results.clear();
    // Written as a negation so that NaN is rejected along with negative radii; 0 is allowed and
    // tests a point. The results are already cleared, so a bad radius yields an empty list.
    if (!(radius >= 0.0f)) return;
    ColliderShape sphere;
    sphere.kind = ColliderShape::Kind::Sphere;
    sphere.p0 = sphere.p1 = center;
    sphere.radius = radius;
    Impl& s = *impl;
    // scratchIds is shared with CheckSphere to avoid an allocation per query, so nothing inside
    // the loop may start another query that fills it.
    s.CollectCandidates(sphere.GetBounds(), s.scratchIds);
    for (int id : s.scratchIds) {
        const Impl::Proxy& p = s.proxies[id];
        if (Accepts(p, layerMask, includeTriggers) && ShapeMath::Overlaps(sphere, p.shape))
            results.push_back(p.collider);
    }
    // Grid order depends on cells and slots; sorting by instance id gives callers a repeatable
    // order.
    std::sort(results.begin(), results.end(),
              [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                              bool includeTriggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, out, layerMask, includeTriggers);
    return out;
}

// Runs the full query into a shared buffer and then copies what fits. With 5 matches and room for
// 3 it returns 3, the ones with the lowest instance ids, so a full span may mean there were more.
// Entries past the returned count keep their old values.
int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                   std::uint32_t layerMask, bool includeTriggers) {
    OverlapSphere(center, radius, impl->scratchColliders, layerMask, includeTriggers);
    int n = static_cast<int>(std::min(results.size(), impl->scratchColliders.size()));
    std::copy_n(impl->scratchColliders.begin(), n, results.begin());
    return n;
}

// Same test as OverlapSphere, but it stops at the first match and needs no sorting. The shape's
// kind is left at its default, Sphere.
bool Physics::CheckSphere(const Vector3& center, float radius, std::uint32_t layerMask, bool includeTriggers) {
    if (!(radius >= 0.0f)) return false;
    ColliderShape sphere;
    sphere.p0 = sphere.p1 = center;
    sphere.radius = radius;
    Impl& s = *impl;
    s.CollectCandidates(sphere.GetBounds(), s.scratchIds);
    for (int id : s.scratchIds) {
        const Impl::Proxy& p = s.proxies[id];
        if (Accepts(p, layerMask, includeTriggers) && ShapeMath::Overlaps(sphere, p.shape)) return true;
    }
    return false;
}

namespace {
template <class F>
void WalkRay(Physics::Impl& s, const Ray& ray, float maxDistance, std::uint32_t mask, bool triggers, F&& onHit,
             const float* nearest) {
    // Normalised once here, so every t handed to onHit is a distance in world units. A zero
    // direction or a negative or NaN maxDistance reports no hits.
    Vector3 dir = VectorMath::Normalized(ray.direction);
    if (dir == Vector3(0) || !(maxDistance >= 0.0f)) return;
    s.grid.QueryRay(
        ray.origin, dir, maxDistance,
        [&](int id) {
            const Physics::Impl::Proxy& p = s.proxies[id];
            if (!Accepts(p, mask, triggers)) return;
            float t;
            Vector3 n;
            if (ShapeMath::Raycast(p.shape, ray.origin, dir, maxDistance, t, n)) onHit(p, t, n, dir);
        },
        [&](float tExit) { return !nearest || *nearest > tExit; });
}
} // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      bool includeTriggers) {
    // WalkRay gets a pointer to best, so each closer hit recorded by the callback also shortens
    // the rest of the walk.
    float best = Physics::INFINITE_DISTANCE;
    std::uint64_t bestOrder = 0;
    bool found = false;
    WalkRay(
        *impl, ray, maxDistance, layerMask, includeTriggers,
        [&](const Impl::Proxy& p, float t, const Vector3& n, const Vector3& dir) {
            // Equal distances go to the lower instance id, so the winner among tied hits does not
            // depend on which was visited first. hit is written only here and keeps its old
            // content on a miss.
            if (t < best || (t == best && p.order < bestOrder)) {
                best = t;
                bestOrder = p.order;
                found = true;
                hit.collider = p.collider;
                hit.distance = t;
                hit.normal = n;
                hit.point = ray.origin + dir * t;
            }
        },
        &best);
    return found;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, std::uint32_t layerMask,
                                            bool includeTriggers) {
    std::vector<RaycastHit> hits;
    WalkRay(
        *impl, ray, maxDistance, layerMask, includeTriggers,
        [&](const Impl::Proxy& p, float t, const Vector3& n, const Vector3& dir) {
            hits.push_back(RaycastHit{ray.origin + dir * t, n, t, p.collider});
        },
        nullptr);
    // Nearest first, with equal distances ordered by instance id.
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider->GetInstanceID() < b.collider->GetInstanceID();
    });
    return hits;
}

// Lists registered colliders, triggers included. Sorting hides the slot order, which changes as
// freed slots are reused.
void Physics::GetColliders(std::vector<Collider*>& out) const {
    out.clear();
    for (const auto& p : impl->proxies)
        if (p.collider) out.push_back(p.collider);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

// The table does not shrink, so free slots are subtracted: 10 slots with 3 free make 7 colliders.
int Physics::colliderCount() const { return static_cast<int>(impl->proxies.size() - impl->freeSlots.size()); }

// ---- types ---------------------------------------------------------------------------------
void RegisterPhysicsTypes() {
    auto& r = TypeRegistry::Instance();
    // Collider is abstract; its entry stands beside the concrete kinds, which are the ones that
    // can be created.
    r.Register<Collider>("Engine::Collider");
    r.Register<SphereCollider>("Engine::SphereCollider");
    r.Register<BoxCollider>("Engine::BoxCollider");
    r.Register<CapsuleCollider>("Engine::CapsuleCollider");
    r.Register<CharacterController>("Engine::CharacterController");
    r.Register<Rigidbody>("Engine::Rigidbody");
    r.Register<PhysicsSettings>("Engine::PhysicsSettings");
}

} // namespace Engine
