/*
 * Converts a clip's place in a bake into the shader's time range and speed, and exposes the result
 * to field visitors.
 */
#include "enemies/BakedAnimationInfo.h"

#include "platform/core/Fields.h"

#include <algorithm>

namespace Framework {

void BakedAnimationInfo::SetFromLayout(int clipIndex, int frames, float clipLength, bool looped) {
    const float k = static_cast<float>(clipIndex);
    const float f = static_cast<float>(std::max(frames, 1));
    StartTime = k;
    // Clip 2 with 32 frames ends at 2 + 31/32 = 2.96875 when it stops, and at 2.9999 when it
    // loops.
    EndTime = looped ? k + LOOP_END : k + (f - 1.0f) / f;
    AnimationSpeed = 1.0f / std::max(clipLength, 1e-3f);
    IsLooped = looped;
}

void BakedAnimationInfo::Fields(Engine::FieldVisitor& f) {
    Engine::Asset::Fields(f);
    f("StartTime", StartTime);
    f("EndTime", EndTime);
    f("AnimationSpeed", AnimationSpeed);
    f("IsLooped", IsLooped);
}

} // namespace Framework
