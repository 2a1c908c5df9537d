// The scene's camera rig (one per scene): follows a target with exponential smoothing. On foot
// the player sets itself as the target; the objective pan and the cinematics move the rig
// through the same operations. The rig's transform carries the position; the camera is the
// first one found on the rig or below it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Engine {
class Camera;
class Shaker;
} // namespace Engine

namespace Framework {

class CameraFollowTargetConfig;

class CameraBehaviour : public Engine::Component {
public:
    static constexpr float cameraPanDurationSensitivity = 12.0f;

    static CameraBehaviour* Instance();

    Engine::Shaker* Shaker() const { return shaker.Get(); }
    Engine::Camera* Camera() const { return camera.Get(); }
    CameraFollowTargetConfig* CachedFollowConfig() const { return cachedFollowConfig.Get(); }
    Engine::Transform* CachedFollowTarget() const { return cachedFollowTarget.Get(); }
    Engine::Transform* FollowTarget() const { return followTarget.Get(); }
    float PositionSmoothing() const { return positionSmoothing; }
    void SetPositionSmoothing(float value) { positionSmoothing = value; }
    const Engine::Vector3& FocusOffset() const { return focusOffset; }
    void SetFocusOffset(const Engine::Vector3& value) { focusOffset = value; }
    float CameraPanDurationSensitivity() const { return cameraPanDurationSensitivity; }
    // The cached configuration's positionOffset; zero without a configuration.
    Engine::Vector3 PositionOffset() const;

    bool lookAtTarget = false; // turn the camera to face the target every frame

    // Follows `target` framed by `config` (cached: its offset is the one used while following).
    void SetFollowTarget(Engine::Transform* target, CameraFollowTargetConfig* config, bool lookAt, bool snapToPos,
                         bool snapToRot);
    // Follows `target` with a smoothing rate; snaps the rig to target + offset and the camera
    // to `rotation` (world Euler degrees) on request. The cached target and configuration stay.
    void SetFollowTarget(Engine::Transform* target, const Engine::Vector3& positionOffset,
                         const Engine::Vector3& targetRotation, float smoothing, bool snapToPos, bool snapToRot);

    // One smoothing step towards the target (run every frame once the game is ready).
    virtual void UpdateTargetFollowing();

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    Engine::Ref<Engine::Transform> followTarget;

private:
    Engine::Ref<Engine::Shaker> shaker;
    Engine::Ref<CameraFollowTargetConfig> cachedFollowConfig;
    Engine::Ref<Engine::Transform> cachedFollowTarget;
    Engine::Ref<Engine::Camera> camera;
    float positionSmoothing = 0.0f;
    Engine::Vector3 focusOffset{0};
};

// Registers the camera rig's content types.
void RegisterCameraTypes();

} // namespace Framework
