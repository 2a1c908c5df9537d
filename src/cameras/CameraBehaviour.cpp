/*
 * Keeps one live camera rig and moves it towards a target each frame. SetFollowTarget stores the
 * target, smoothing and framing, and may snap the rig at once. LateUpdate then takes one smoothing
 * step per frame through UpdateTargetFollowing, which reads its offset from the cached
 * configuration.
 */
#include "cameras/CameraBehaviour.h"

#include "app/Scene.h"
#include "cameras/CameraFollowTargetConfig.h"
#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/shake/Shaker.h"

namespace Framework {
namespace {
Engine::Ref<CameraBehaviour> instance;
}

CameraBehaviour* CameraBehaviour::Instance() { return instance.Get(); }

void CameraBehaviour::Awake() {
    // The first live rig wins. A later one destroys itself and returns before it touches the
    // shared instance; a dead one may be replaced.
    if (CameraBehaviour* existing = instance.Get(); existing && existing != this && Engine::IsAlive(existing)) {
        Engine::Log::Error("CameraBehaviour already exists, deleting this component", this);
        Engine::Object::Destroy(this);
        return;
    }
    instance = this;
    camera = GetComponentInChildren<Engine::Camera>(true);
    // A shaker set in content is kept; only an empty field is filled from the rig's own object.
    if (!shaker) shaker = GetComponent<Engine::Shaker>();
}

void CameraBehaviour::OnDestroy() {
    // A destroyed duplicate must not clear the surviving rig's entry.
    if (instance.Get() == this) instance = nullptr;
}

Engine::Vector3 CameraBehaviour::PositionOffset() const {
    CameraFollowTargetConfig* config = cachedFollowConfig.Get();
    return config ? config->positionOffset : Engine::Vector3(0);
}

void CameraBehaviour::SetFollowTarget(Engine::Transform* target, CameraFollowTargetConfig* config, bool lookAt,
                                      bool snapToPos, bool snapToRot) {
    // Checked before anything is stored, so a call without a configuration leaves the current
    // follow as it was.
    if (!config) {
        Engine::Log::Error("CameraBehaviour: SetFollowTarget needs a follow configuration", this);
        return;
    }
    lookAtTarget = lookAt;
    focusOffset = config->focusPositionOffset;
    followTarget = target;
    cachedFollowTarget = target;
    cachedFollowConfig = config;
    SetFollowTarget(target, config->positionOffset, config->targetRotation, config->positionSmoothing, snapToPos,
                    snapToRot);
}

// The offset given here counts only for the snap; later steps use PositionOffset(), from the last
// cached configuration. A null target is accepted and stops the following.
void CameraBehaviour::SetFollowTarget(Engine::Transform* target, const Engine::Vector3& positionOffset,
                                      const Engine::Vector3& targetRotation, float smoothing, bool snapToPos,
                                      bool snapToRot) {
    followTarget = target;
    positionSmoothing = smoothing;
    if (snapToPos && target) transform()->SetPosition(target->position() + positionOffset);
    if (snapToRot) {
        Engine::Transform* cam = camera ? camera->transform() : transform();
        cam->SetEulerAngles(targetRotation);
    }
}

void CameraBehaviour::LateUpdate() {
    if (!Scene::GameReady() || !followTarget) return;
    UpdateTargetFollowing();
}

void CameraBehaviour::UpdateTargetFollowing() {
    Engine::Transform* target = followTarget.Get();
    if (!target) return;
    Engine::Transform* rig = transform();
    Engine::Vector3 goal = target->position() + PositionOffset();
    Engine::Vector3 position = rig->position();
    // At 0.02 s per frame and smoothing 5, t is 0.1, so a gap of 10 shrinks to 9. The clamp makes
    // a long frame land on the goal instead of passing it; smoothing 0 holds the rig still.
    float t = Engine::Mathf::Clamp01(world()->time.deltaTime * positionSmoothing);
    rig->SetPosition(position + (goal - position) * t);
    // Aims at the target itself, without the offset, and after the move so that it uses the new
    // position.
    if (lookAtTarget && camera) camera->transform()->LookAt(target->position());
}

void CameraBehaviour::Fields(Engine::FieldVisitor& f) {
    // Only the shaker and the look-at flag are stored; the follow state is set at run time.
    Engine::Component::Fields(f);
    f("shaker", shaker);
    f("lookAtTarget", lookAtTarget);
}

void RegisterCameraTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<CameraFollowTargetConfig>("Framework::CameraFollowTargetConfig");
    r.Register<CameraBehaviour>("Framework::CameraBehaviour");
}

} // namespace Framework
