#include "app/DecorationConfig.h"

#include "platform/core/Fields.h"

namespace Framework {

void DecorationConfig::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f("white", white);
    f("red", red);
    f("green", green);
    f("yellow", yellow);
    f("resourceFlashValue", resourceFlashValue);
    f("resourceFlashColor", resourceFlashColor);
    f("resourceHitColor", resourceHitColor);
    f("chunkPlaneHiddenColor", chunkPlaneHiddenColor);
    f("chunkObjectsHiddenColor", chunkObjectsHiddenColor);
    f("chunkObjectsPadlockColor", chunkObjectsPadlockColor);
    f("chunkObjectsFlashColor", chunkObjectsFlashColor);
    f("chunkObjectsFlashValue", chunkObjectsFlashValue);
    f("chunkUnlockAnimationTime", chunkUnlockAnimationTime);
    f("resourcePopoutCurve", resourcePopoutCurve);
    f("resourceFlyCurve", resourceFlyCurve);
    f("resourceFlyScaleCurve", resourceFlyScaleCurve);
    f("resourcePopoutDuration", resourcePopoutDuration);
    f("resourceFlyDuration", resourceFlyDuration);
    f("resourceFlyScaleDuration", resourceFlyScaleDuration);
    f("resourceFlyToUIScaleUpCurve", resourceFlyToUIScaleUpCurve);
    f("resourceFlyToUIScaleUpDuration", resourceFlyToUIScaleUpDuration);
}

} // namespace Framework
