// The fixed step: bodies, contact pairs, trigger pairs and the callbacks they raise.
//
// Sections: bodies · pairs · callbacks · step
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace Engine {

using QueuedEvent = Physics::Impl::QueuedEvent;

namespace {

constexpr float MAX_ANGULAR_SPEED = 50.0f; // radians/s
constexpr int MAX_SUBSTEPS = 8;
constexpr int CONTACT_ITERATIONS = 3;

// Turns q by the angle speed * dt about the world-space axis of w. For example, a spin of π
// radians/s about y over 0.5 s adds a quarter turn. Normalising stops rounding errors from
// building up over many steps.
Quaternion IntegrateRotation(const Quaternion& q, const Vector3& w, float dt) {
    float speed = glm::length(w);
    // Also keeps a zero spin from reaching the division by speed below.
    if (speed * dt < 1e-9f) return q;
    return glm::normalize(glm::angleAxis(speed * dt, w / speed) * q);
}

// Half the thickness of a box at its thinnest, or the radius of the other shapes; a box with half
// extents (1, 0.1, 2) gives 0.1. StepBody derives its substep length from this.
float SmallestExtent(const ColliderShape& s) {
    if (s.kind == ColliderShape::Kind::Box) return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
    return s.radius;
}

// Zeroes the velocity components whose bits are set, so 80 (16 + 64) leaves only the spin about y.
// It has to run again after each change to the velocity, because a contact response can bring a
// frozen component back.
void ApplyConstraints(int c, Vector3& v, Vector3& w) {
    if (c & RigidbodyConstraints::FREEZE_POSITION_X) v.x = 0;
    if (c & RigidbodyConstraints::FREEZE_POSITION_Y) v.y = 0;
    if (c & RigidbodyConstraints::FREEZE_POSITION_Z) v.z = 0;
    if (c & RigidbodyConstraints::FREEZE_ROTATION_X) w.x = 0;
    if (c & RigidbodyConstraints::FREEZE_ROTATION_Y) w.y = 0;
    if (c & RigidbodyConstraints::FREEZE_ROTATION_Z) w.z = 0;
}

// Calls f(proxyId) for every registered non-trigger collider on the body's object.
template <class F> void ForBodyColliders(Physics::Impl& s, Rigidbody& b, F&& f) {
    // Looks only at the body's own object, not its children. ProxyOf gives -1 for a collider that
    // holds no slot, so that one is passed over.
    for (auto& comp : b.gameObject()->Components())
        if (auto* c = dynamic_cast<Collider*>(comp.get())) {
            int id = s.ProxyOf(c);
            if (id >= 0 && !s.proxies[id].trigger) f(id);
        }
}

} // namespace

// ---- bodies --------------------------------------------------------------------------------
void Physics::Impl::StepBody(Rigidbody& b, float dt) {
    // Kinematic bodies go straight to their requested pose, sleeping bodies are left alone, and
    // the others integrate velocity and then resolve contacts substep by substep. New contacts
    // only queue events here, so no callback runs while bodies are still moving.
    Transform* tr = b.transform();
    if (b.isKinematic) {
        b.linearVelocity = Vec3::Zero;
        if (b.hasMovePosition) {
            // The velocity is derived from the requested move so that bodies touching this one
            // feel it: 0.1 units in a 0.02 s step gives 5 units/s. Without a request it stays
            // zero.
            b.linearVelocity = (b.movePosition - tr->position()) / dt;
            tr->SetPosition(b.movePosition);
        }
        if (b.hasMoveRotation) tr->SetRotation(b.moveRotation);
        b.hasMovePosition = b.hasMoveRotation = false;
        // Forces gathered while kinematic are dropped, so they cannot burst out if the body
        // becomes dynamic later.
        b.force = b.acceleration = b.velocityKick = b.torque = b.spinKick = Vec3::Zero;
        // The transforms were copied before the bodies moved, so the new pose must be copied again
        // for later bodies and the trigger pass to see it.
        ForBodyColliders(*this, b, [&](int id) { SyncProxy(id); });
        return;
    }
    if (b.sleeping) return;

    Vector3 v = b.linearVelocity, w = b.spin;
    float invMass = b.mass > 0.0f ? 1.0f / b.mass : 0.0f;
    // Forces and accelerations are scaled by dt, while velocityKick is already a change of
    // velocity and is added whole. A mass of zero or less makes invMass 0, so forces have no
    // effect but gravity and accelerations still do.
    v += ((b.useGravity ? gravity : Vec3::Zero) + b.force * invMass + b.acceleration) * dt + b.velocityKick;
    w += b.torque * invMass * dt + b.spinKick;
    b.force = b.acceleration = b.velocityKick = b.torque = b.spinKick = Vec3::Zero;
    // Dividing by 1 + drag * dt can slow the body but never reverse it, however large the drag.
    // With drag 5 and dt 0.02 the velocity is divided by 1.1; negative drag counts as zero.
    v *= 1.0f / (1.0f + std::max(0.0f, b.drag) * dt);
    w *= 1.0f / (1.0f + std::max(0.0f, b.angularDrag) * dt);
    if (glm::length(w) > MAX_ANGULAR_SPEED) w = glm::normalize(w) * MAX_ANGULAR_SPEED;
    ApplyConstraints(b.constraints, v, w);

    // For a dynamic body a requested pose replaces the starting pose, and the step's velocity is
    // then applied on top of it. The flags are cleared so that each request is used once.
    Vector3 pos = b.hasMovePosition ? b.movePosition : tr->position();
    Quaternion rot = b.hasMoveRotation ? b.moveRotation : tr->rotation();
    b.hasMovePosition = b.hasMoveRotation = false;

    // Substeps keep a fast small body from passing through a thin collider.
    float smallest = 1e30f;
    ForBodyColliders(*this, b, [&](int id) { smallest = std::min(smallest, SmallestExtent(proxies[id].shape)); });
    // Each substep aims to cover at most half the smallest extent. With extent 0.25 and 20 units/s
    // over 0.02 s, travel is 0.4 and 0.4 / 0.125 = 3.2 rounds up to 4 substeps. Beyond
    // MAX_SUBSTEPS the substeps grow longer instead.
    float travel = glm::length(v) * dt;
    int substeps = 1;
    // A body without solid colliders leaves smallest at 1e30 and takes one substep; the lower
    // bound avoids dividing by an extent close to zero.
    if (smallest < 1e29f && smallest > 1e-4f)
        substeps = std::clamp(static_cast<int>(std::ceil(travel / (0.5f * smallest))), 1, MAX_SUBSTEPS);
    const float h = dt / static_cast<float>(substeps);

    for (int step = 0; step < substeps; ++step) {
        pos += v * h;
        rot = IntegrateRotation(rot, w, h);
        tr->SetPositionAndRotation(pos, rot);
        // Being pushed out of one obstacle can press the body into another, so contacts are solved
        // again until a pass pushes nothing or the iterations run out.
        for (int iter = 0; iter < CONTACT_ITERATIONS; ++iter) {
            bool pushed = false;
            ForBodyColliders(*this, b, [&](int id) {
                // Another collider of this body may have moved the transform since this proxy was
                // last copied.
                SyncProxy(id);
                Bounds query = proxies[id].bounds;
                // Grown by contactOffset so that obstacles just short of touching are also found
                // as candidates.
                query.extents += Vector3(contactOffset);
                CollectCandidates(query, scratchIds);
                for (int other : scratchIds) {
                    if (other == id) continue;
                    const Proxy& po = proxies[other];
                    const Proxy& pb = proxies[id];
                    if (!IsSolidObstacle(po) || SameFamily(pb.collider, po.collider)) continue;
                    if (!LayersCollide(LayerOf(pb), LayerOf(po))) continue;
                    ShapeMath::Contact c;
                    if (!ShapeMath::ComputeContact(pb.shape, po.shape, contactOffset, c)) continue;
                    Vector3 otherVelocity = po.body ? po.body->linearVelocity : Vec3::Zero;
                    auto [it, fresh] = contactPairs.try_emplace(ContactKey(id, other), Pair{id, other, stepStamp});
                    // Stamped on every contact, new or old; EndContactPairs treats a pair without
                    // the current stamp as ended.
                    it->second.stamp = stepStamp;
                    // Only a pair not yet in the table queues an event, which is why resting
                    // contact and repeated passes or substeps stay silent.
                    if (fresh) {
                        QueuedEvent e{QueuedEvent::COLLISION_ENTER,
                                      pb.collider,
                                      po.collider,
                                      id,
                                      other,
                                      {},
                                      {},
                                      pb.order,
                                      po.order};
                        e.contact.point = c.point;
                        e.contact.normal = c.normal;
                        // Depth is positive while penetrating and separation has the opposite
                        // sign: a depth of 0.02 is reported as -0.02.
                        e.contact.separation = -c.depth;
                        // Taken before the response below changes v, so receivers see the speed of
                        // the impact rather than what is left after it.
                        e.relativeVelocity = otherVelocity - v;
                        events.push_back(e);
                    }
                    // Within contactOffset but not penetrating: the pair counts as touching, yet
                    // the body is neither pushed nor slowed.
                    if (c.depth <= 0.0f) continue;
                    pos += c.normal * c.depth;
                    tr->SetPosition(pos);
                    // The remaining candidates must be tested against the pushed-out shape, or the
                    // same overlap could be corrected twice.
                    SyncProxy(id);
                    pushed = true;
                    Vector3 rel = v - otherVelocity;
                    float vn = glm::dot(rel, c.normal);
                    // The body is already moving away along the normal; a response here would pull
                    // it back.
                    if (vn >= 0.0f) continue;
                    // Bounciness is the mean of both colliders and counts only above the
                    // threshold. With vn = -4, threshold 2 and e = 0.5, dvn is 6 and the body
                    // leaves at 2; with vn = -1, e is 0 and it just stops.
                    float e = -vn > bounceThreshold ? 0.5f * (pb.collider->bounciness + po.collider->bounciness) : 0.0f;
                    float mu = 0.5f * (pb.collider->friction + po.collider->friction);
                    float dvn = -(1.0f + e) * vn;
                    rel += c.normal * dvn;
                    Vector3 tangent = rel - c.normal * glm::dot(rel, c.normal);
                    float tl = glm::length(tangent);
                    // Friction takes at most mu * dvn off the sliding speed, so a harder impact
                    // brakes more: mu 0.5 and dvn 3 remove up to 1.5. The min with 1 stops the
                    // slide at zero instead of reversing it.
                    if (tl > 0.0f) rel -= tangent * std::min(1.0f, mu * dvn / tl);
                    v = rel + otherVelocity;
                    ApplyConstraints(b.constraints, v, w);
                }
            });
            if (!pushed) break;
        }
    }
    b.linearVelocity = v;
    b.spin = w;

    // Energy leaves out the mass, so heavy and light bodies fall asleep alike. Without spin, a
    // threshold of 0.005 means a speed below 0.1. The energy must stay low for sleepDelay without
    // a break, since one faster step resets restTime.
    float energy = 0.5f * (glm::dot(v, v) + glm::dot(w, w));
    if (energy < sleepThreshold) {
        b.restTime += dt;
        if (b.restTime >= sleepDelay) {
            b.sleeping = true;
            b.linearVelocity = b.spin = Vec3::Zero;
        }
    } else {
        b.restTime = 0.0f;
    }
}

// ---- pairs ---------------------------------------------------------------------------------
void Physics::Impl::UpdateTriggerPairs() {
    // Collision events already queued lie before this index and keep their order; only the trigger
    // events after it are sorted.
    const size_t firstTriggerEvent = events.size();
    for (size_t i = 0; i < triggers.size(); ++i) {
        const int t = triggers[i];
        CollectCandidates(proxies[t].bounds, scratchIds);
        for (int c : scratchIds) {
            if (c == t) continue;
            const Proxy& pt = proxies[t];
            const Proxy& pc = proxies[c];
            if (SameFamily(pt.collider, pc.collider)) continue;
            if (!LayersCollide(LayerOf(pt), LayerOf(pc))) continue;
            if (!ShapeMath::Overlaps(pt.shape, pc.shape)) continue;
            // Two overlapping triggers find each other from both sides. TriggerKey orders the ids,
            // so (7, 3) and (3, 7) share one entry and only the first visit queues an enter.
            auto [it, fresh] =
                triggerPairs.try_emplace(TriggerKey(t, c), Pair{std::min(t, c), std::max(t, c), stepStamp});
            it->second.stamp = stepStamp;
            if (fresh) {
                const Proxy& pa = proxies[it->second.a];
                const Proxy& pb = proxies[it->second.b];
                events.push_back(QueuedEvent{QueuedEvent::TRIGGER_ENTER,
                                             pa.collider,
                                             pb.collider,
                                             it->second.a,
                                             it->second.b,
                                             {},
                                             {},
                                             pa.order,
                                             pb.order});
            }
        }
    }
    for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
        // Overlaps found above carry this step's stamp; a pair with an older one has separated and
        // gets its exit.
        if (it->second.stamp == stepStamp) {
            ++it;
            continue;
        }
        const Proxy& pa = proxies[it->second.a];
        const Proxy& pb = proxies[it->second.b];
        events.push_back(QueuedEvent{QueuedEvent::TRIGGER_EXIT,
                                     pa.collider,
                                     pb.collider,
                                     it->second.a,
                                     it->second.b,
                                     {},
                                     {},
                                     pa.order,
                                     pb.order});
        it = triggerPairs.erase(it);
    }
    // Exits first, then enters, each in collider order, whatever the grid's order was.
    std::sort(events.begin() + static_cast<std::ptrdiff_t>(firstTriggerEvent), events.end(),
              [](const QueuedEvent& x, const QueuedEvent& y) {
                  // Pairs compare by their lower instance id, then by the higher, regardless of
                  // which side is a. Orders (9, 4) become 4, 9 and come before (5, 6).
                  auto kx = std::min(x.orderA, x.orderB), ky = std::min(y.orderA, y.orderB);
                  auto lx = std::max(x.orderA, x.orderB), ly = std::max(y.orderA, y.orderB);
                  if (x.kind != y.kind) return x.kind == QueuedEvent::TRIGGER_EXIT;
                  return kx != ky ? kx < ky : lx < ly;
              });
}

// Erasing a pair is what allows the next touch to raise OnCollisionEnter again. StepBody skips
// sleeping bodies and leaves their stamps old, so without the resting test each sleeper would lose
// its contacts and report them anew on waking.
void Physics::Impl::EndContactPairs() {
    for (auto it = contactPairs.begin(); it != contactPairs.end();) {
        Rigidbody* rb = proxies[it->second.a].body;
        bool resting = rb && rb->IsSleeping(); // a sleeping body keeps its contacts
        if (it->second.stamp != stepStamp && !resting)
            it = contactPairs.erase(it);
        else
            ++it;
    }
}

// ---- callbacks -----------------------------------------------------------------------------
namespace {

// Works on a list of Refs taken up front, because a callback may add, remove or destroy components
// while the loop runs. Components added meanwhile are not called; those gone or due for
// destruction are skipped. The object and scene are checked once, before the first call.
template <class F> void DeliverTo(GameObject* go, F&& call) {
    if (!go || go->IsDestroyRequested() || !go->activeInHierarchy()) return;
    Scene* scene = go->scene();
    if (!scene || !scene->isLoaded()) return;
    std::vector<Ref<Component>> receivers;
    receivers.reserve(go->Components().size());
    for (auto& c : go->Components())
        receivers.emplace_back(c.get());
    for (auto& ref : receivers)
        if (Component* c = ref.Get(); c && !c->IsDestroyRequested()) call(c);
}

} // namespace

void DeliverPhysicsEvents(Physics::Impl& s, std::vector<QueuedEvent>& events) {
    auto bodyOf = [&](Collider* c) -> Rigidbody* {
        int id = s.ProxyOf(c);
        return id >= 0 ? s.proxies[id].body : nullptr;
    };
    // Finding the key is not enough: a slot can be freed and given to another collider, so both
    // colliders must also still hold the slots recorded in the event.
    auto pairAlive = [&](const QueuedEvent& e) {
        auto it = s.triggerPairs.find(Physics::Impl::TriggerKey(e.pa, e.pb));
        return it != s.triggerPairs.end() && s.ProxyOf(e.a.Get()) == e.pa && s.ProxyOf(e.b.Get()) == e.pb;
    };
    for (const QueuedEvent& e : events) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b) continue;
        switch (e.kind) {
        case QueuedEvent::COLLISION_ENTER: {
            // A collider that lost its slot since the event was queued gets no enter callback.
            if (s.ProxyOf(a) != e.pa || s.ProxyOf(b) != e.pb) break;
            Collision toA;
            toA.collider = b;
            toA.rigidbody = bodyOf(b);
            toA.relativeVelocity = e.relativeVelocity;
            toA.contact = e.contact;
            toA.contact.thisCollider = a;
            toA.contact.otherCollider = b;
            DeliverTo(a->gameObject(), [&](Component* c) { c->OnCollisionEnter(toA); });
            // The callbacks on the first object may have destroyed either collider, so both
            // pointers are fetched again before the second side is built.
            a = e.a.Get();
            b = e.b.Get();
            if (!a || !b) break;
            Collision toB;
            toB.collider = a;
            toB.rigidbody = bodyOf(a);
            // Velocity and normal change sign because the second object sees the same contact from
            // the other side.
            toB.relativeVelocity = -e.relativeVelocity;
            toB.contact = e.contact;
            toB.contact.normal = -e.contact.normal;
            toB.contact.thisCollider = b;
            toB.contact.otherCollider = a;
            DeliverTo(b->gameObject(), [&](Component* c) { c->OnCollisionEnter(toB); });
            break;
        }
        case QueuedEvent::TRIGGER_ENTER:
            if (!pairAlive(e)) break;
            DeliverTo(a->gameObject(), [&](Component* c) { c->OnTriggerEnter(b); });
            // Checked again because the first side's callbacks may have ended the pair. It also
            // covers destruction: a dead Ref yields slot -1, which cannot match, so a and b are
            // still valid below.
            if (!pairAlive(e)) break;
            DeliverTo(b->gameObject(), [&](Component* c) { c->OnTriggerEnter(a); });
            break;
        case QueuedEvent::TRIGGER_EXIT:
            // No pairAlive test here, since the pair was erased when its exit was queued; both
            // colliders only need to exist.
            DeliverTo(a->gameObject(), [&](Component* c) { c->OnTriggerExit(b); });
            a = e.a.Get();
            b = e.b.Get();
            if (a && b) DeliverTo(b->gameObject(), [&](Component* c) { c->OnTriggerExit(a); });
            break;
        }
    }
}

// ---- step ----------------------------------------------------------------------------------
void Physics::Step(float dt) {
    Impl& s = *impl;
    // Written as a negation so that a NaN is rejected along with zero and negative values.
    if (!(dt > 0.0f)) return;
    // A new stamp makes the marks of all earlier steps stale at once. On wrap-around 0 is skipped,
    // as it is the default stamp of a Pair.
    if (++s.stepStamp == 0) s.stepStamp = 1;
    // The order matters: bodies collide against freshly copied transforms, contact pairs end only
    // after every body has stamped its own, and triggers are tested with the bodies in their final
    // places.
    SyncTransforms();
    for (size_t i = 0; i < s.bodies.size(); ++i)
        s.StepBody(*s.bodies[i], dt);
    s.EndContactPairs();
    s.UpdateTriggerPairs();
    if (s.events.empty()) return;
    // Callbacks may queue further events; moving the current ones to a local vector keeps the list
    // being walked from changing.
    std::vector<QueuedEvent> pending;
    pending.swap(s.events);
    DeliverPhysicsEvents(s, pending);
    pending.clear();
    if (s.events.empty()) s.events.swap(pending); // keep the capacity for the next step
}

} // namespace Engine
