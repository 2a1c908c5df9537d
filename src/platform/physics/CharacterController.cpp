// Character controller moves: collide-and-slide in short sub-moves with penetration pushed out
// by contact kind (walkable ground and box edges no higher than stepOffset push straight up, so
// the character neither creeps down slopes nor stops at a kerb; walls push sideways only, so it
// cannot climb them), and a step pass (up, across, down) that is kept when it gets further than
// the plain move and lands at most stepOffset up.
//
// Sections: component · move
#include "platform/physics/CharacterController.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// ---- component -----------------------------------------------------------------------------
void CharacterController::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("center", center);
    f("radius", radius);
    f("height", height);
    f("skinWidth", skinWidth);
    f("stepOffset", stepOffset);
    f("slopeLimit", slopeLimit);
    f("minMoveDistance", minMoveDistance);
}

void CharacterController::BuildShape(const Transform& t, ColliderShape& out) const {
    Vector3 s = glm::abs(t.lossyScale());
    out.kind = ColliderShape::Kind::Capsule;
    out.radius = std::fabs(radius) * std::max(s.x, s.z);
    float half = std::max(0.0f, std::fabs(height) * s.y * 0.5f - out.radius);
    Vector3 c = t.TransformPoint(center);
    out.p0 = c - Vec3::Up * half;
    out.p1 = c + Vec3::Up * half;
}

void CharacterController::ShapeParams(float* out) const {
    out[0] = center.x, out[1] = center.y, out[2] = center.z, out[3] = radius, out[4] = height;
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    Physics* physics = IsRegistered() ? Physics::Of(this) : nullptr;
    if (!physics) { // not in the physics world: move without collisions
        if (Transform* t = transform()) t->SetPosition(t->position() + motion);
        World* w = world();
        float dt = w ? w->time.deltaTime : 0.0f;
        lastVelocity = dt > 0.0f ? motion / dt : Vec3::Zero;
        flags = COLLISION_NONE;
        return flags;
    }
    return physics->MoveController(*this, motion);
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    World* w = world();
    float dt = w ? w->time.deltaTime : 0.0f;
    float g = 0.0f;
    if (Physics* p = w ? w->GetModule<Physics>() : nullptr) g = p->gravity().y;
    fallSpeed += g * dt;
    Move(Vector3(speed.x * dt, fallSpeed * dt, speed.z * dt));
    if (isGrounded()) fallSpeed = 0.0f;
    return isGrounded();
}

// ---- move ----------------------------------------------------------------------------------
namespace {

struct MoveContext {
    Physics::Impl& s;
    const CharacterController& cc;
    int self;
    int layer;
    ColliderShape base; // capsule (inflated by skinWidth) at basePos
    Vector3 basePos;
    float cosSlope;
    float stepOffset;
    int flags = COLLISION_NONE;

    ColliderShape At(const Vector3& pos) const {
        ColliderShape c = base;
        c.p0 += pos - basePos;
        c.p1 += pos - basePos;
        return c;
    }

    // Pushes the capsule at pos out of what it overlaps; records the kinds of contact.
    void Resolve(Vector3& pos) {
        const float touch = 1e-3f;
        for (int iter = 0; iter < 4; ++iter) {
            ColliderShape shape = At(pos);
            Bounds query = shape.GetBounds();
            query.extents += Vector3(touch);
            s.CollectCandidates(query, s.scratchIds);
            bool moved = false;
            for (int id : s.scratchIds) {
                if (id == self) continue;
                const Physics::Impl::Proxy& p = s.proxies[id];
                if (p.trigger || Physics::Impl::SameFamily(p.collider, &cc)) continue;
                if (!s.LayersCollide(layer, Physics::Impl::LayerOf(p))) continue;
                ShapeMath::Contact c;
                if (!ShapeMath::ComputeContact(shape, p.shape, touch, c)) continue;
                const Vector3& n = c.normal;
                int kind = n.y >= cosSlope - 1e-4f ? COLLISION_BELOW : n.y <= -0.5f ? COLLISION_ABOVE : COLLISION_SIDES;
                // The edge of a step no higher than stepOffset lifts the character like ground.
                const float bottom = shape.p0.y - shape.radius;
                if (kind == COLLISION_SIDES && c.onEdge && n.y > 0.05f && c.point.y - bottom <= stepOffset + 1e-4f)
                    kind = COLLISION_BELOW;
                flags |= kind;
                if (c.depth <= 1e-6f) continue;
                if (kind == COLLISION_BELOW) {
                    pos.y += c.depth / std::max(n.y, 1e-3f);
                } else if (kind == COLLISION_SIDES) {
                    Vector3 side(n.x, 0.0f, n.z);
                    float len = glm::length(side);
                    if (len < 1e-4f) continue;
                    pos += side / len * (c.depth / len);
                } else {
                    pos += n * c.depth;
                }
                shape = At(pos);
                moved = true;
            }
            if (!moved) return;
        }
    }

    // Moves by motion in sub-moves no longer than half the radius.
    void Slide(Vector3& pos, const Vector3& motion) {
        float len = glm::length(motion);
        if (len <= 0.0f) return;
        int n = std::clamp(static_cast<int>(std::ceil(len / std::max(0.5f * base.radius, 1e-3f))), 1, 256);
        Vector3 piece = motion / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            pos += piece;
            Resolve(pos);
        }
    }
};

float Horizontal(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

} // namespace

CollisionFlags Physics::MoveController(CharacterController& cc, const Vector3& motion) {
    Transform* tr = cc.transform();
    const Vector3 start = tr->position();
    const float dt = world.time.deltaTime;
    if (glm::length(motion) < cc.minMoveDistance) {
        cc.lastVelocity = Vec3::Zero;
        return COLLISION_NONE;
    }
    Impl& s = *impl;
    s.SyncProxy(cc.proxy);
    MoveContext ctx{s,
                    cc,
                    cc.proxy,
                    cc.gameObject()->layer,
                    s.proxies[cc.proxy].shape,
                    start,
                    std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad),
                    std::max(0.0f, cc.stepOffset)};
    ctx.base.radius += std::max(0.0f, cc.skinWidth);

    const Vector3 across(motion.x, 0.0f, motion.z);
    const Vector3 vertical(0.0f, motion.y, 0.0f);
    Vector3 plain = start;
    ctx.Slide(plain, across);
    int plainFlags = ctx.flags;
    ctx.Slide(plain, vertical);
    plainFlags = ctx.flags;
    Vector3 result = plain;
    int resultFlags = plainFlags;

    const float wanted = Horizontal(across);
    const float plainProgress = Horizontal(plain - start);
    const bool blocked = wanted > 0.0f && plainProgress < wanted - 1e-4f && (plainFlags & COLLISION_SIDES);
    const bool standing = cc.isGrounded() || (plainFlags & COLLISION_BELOW);
    if (blocked && standing && cc.stepOffset > 0.0f && motion.y <= 0.0f) {
        ctx.flags = COLLISION_NONE;
        Vector3 stepped = start;
        ctx.Slide(stepped, Vector3(0.0f, cc.stepOffset, 0.0f));
        float raised = stepped.y - start.y;
        ctx.Slide(stepped, across);
        ctx.Slide(stepped, Vector3(0.0f, -raised + motion.y, 0.0f));
        bool landed = (ctx.flags & COLLISION_BELOW) != 0;
        if (landed && stepped.y - start.y <= cc.stepOffset + 1e-3f &&
            Horizontal(stepped - start) > plainProgress + 1e-4f) {
            result = stepped;
            resultFlags = ctx.flags & ~COLLISION_ABOVE;
        }
    }

    // Standing still on the ground (gravity pressing into it and pushed back) is no motion at all.
    if (glm::length(result - start) < 1e-5f) result = start;
    tr->SetPosition(result);
    s.SyncProxy(cc.proxy);
    cc.lastVelocity = dt > 0.0f ? (result - start) / dt : Vec3::Zero;
    cc.flags = static_cast<CollisionFlags>(resultFlags);
    return cc.flags;
}

} // namespace Engine
