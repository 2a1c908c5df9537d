/*
 * Lists the framing offsets, snap rotation and smoothing rate for a field visitor, after the base
 * asset's own fields.
 */
#include "cameras/CameraFollowTargetConfig.h"

#include "platform/core/Fields.h"

namespace Framework {

void CameraFollowTargetConfig::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f("positionOffset", positionOffset);
    f("focusPositionOffset", focusPositionOffset);
    f("targetRotation", targetRotation);
    f("positionSmoothing", positionSmoothing);
}

} // namespace Framework
