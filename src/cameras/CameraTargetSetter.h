// Who points the scene's camera rig at its target once the scene is ready (the car asks its
// setter once). The base does nothing; the delayed setter follows its target after a delay.
#pragma once

#include "platform/core/Component.h"

namespace Framework {

class CameraFollowTargetConfig;

class AbstractCameraTargetSetter : public Engine::Component {
public:
    virtual void SetCameraTarget() {}
};

class DelayedCameraTargetSetter : public AbstractCameraTargetSetter {
public:
    Engine::Ref<Engine::Transform> followTarget;
    Engine::Ref<CameraFollowTargetConfig> followTargetConfig;
    float delay = 0.0f; // seconds of game time

    // After `delay`, the rig follows followTarget framed by followTargetConfig (no snapping).
    void SetCameraTarget() override;

    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace Framework
