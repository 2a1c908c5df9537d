// One clip inside a set of baked animation textures, as the crowd shader reads it: the range
// of the shader time "_DT" that belongs to the clip and how fast it runs. Written by the baker
// for the crowd shader's mapping (see platform/render/CrowdShaders.h): clip k of a bake owns
// "_DT" in [k, k + 1), one unit per play of the clip, so AnimationSpeed is 1 / length.
#pragma once

#include "platform/core/Asset.h"

namespace Framework {

class BakedAnimationInfo : public Engine::Asset {
public:
    float StartTime = 0.0f;      // first "_DT" of the clip
    float EndTime = 0.0f;        // last "_DT" of the clip
    float AnimationSpeed = 1.0f; // "_DT" per second of play
    bool IsLooped = false;

    // A looping clip runs up to just below the next clip's index, so its last frame blends back
    // into its first; a clip that stops ends on its last baked frame, (frames − 1) / frames.
    static constexpr float LOOP_END = 0.9999f;
    void SetFromLayout(int clipIndex, int frames, float clipLength, bool looped);

    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace Framework
