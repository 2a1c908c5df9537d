// How a camera rig frames a followed target: the offset from the target, the focus offset,
// the camera's rotation when it is snapped, and the follow smoothing rate (1/s).
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace Framework {

class CameraFollowTargetConfig : public Engine::Asset {
public:
    Engine::Vector3 positionOffset{0};      // added to the target's position
    Engine::Vector3 focusPositionOffset{0}; // kept by the rig as its focus offset
    Engine::Vector3 targetRotation{0};      // Euler degrees, used when the rotation is snapped
    float positionSmoothing = 0.0f;         // rate of the exponential follow

    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace Framework
