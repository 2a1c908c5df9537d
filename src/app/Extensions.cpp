/*
 * Small transform helpers for resetting a local pose and offsetting a position.
 */
#include "app/Extensions.h"

#include "platform/core/Transform.h"

namespace Framework::Extensions {

void ResetLocal(Engine::Transform& t) {
    t.SetLocalPositionAndRotation(Engine::Vec3::Zero, Engine::IdentityRotation());
    t.SetLocalScale(Engine::Vec3::One);
}

Engine::Vector3 GetPositionOffset(const Engine::Transform& t, float offsetX, float offsetY, float offsetZ) {
    // The offsets are added along the world axes; the transform's rotation and scale don't affect
    // them.
    return t.position() + Engine::Vector3(offsetX, offsetY, offsetZ);
}

} // namespace Framework::Extensions
