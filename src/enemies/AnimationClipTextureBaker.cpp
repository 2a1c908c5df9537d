/*
 * Runs the shared baking pass once per entry of the clip list, so that no two clips share a
 * texture. Reset refills the list from the object; Bake walks it and keeps each finished set in
 * results until the next Bake clears them.
 */
#include "enemies/AnimationClipTextureBaker.h"

#include "enemies/MultipleAnimationClipTextureBaker.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/ComputeShader.h"

namespace Framework {

void AnimationClipTextureBaker::Reset() { clips = AnimationClipsOf(*gameObject()); }

bool AnimationClipTextureBaker::Bake() {
    results.clear();
    const std::string who = "AnimationClipTextureBaker on " + gameObject()->GetName();
    if (clips.empty()) {
        // An empty list still goes to the pass, which logs why it refuses; the set added here only
        // serves as its output argument.
        AnimationBaking::BakeClips(*gameObject(), {}, infoTexGen.Get(), "", who, results.emplace_back());
        results.clear();
        return false;
    }
    for (const auto& ref : clips) {
        Engine::AnimationClip* clip = ref.Get();
        const std::string name = gameObject()->GetName() + "." + (clip ? clip->ClipName() : std::string());
        if (!AnimationBaking::BakeClips(*gameObject(), {clip}, infoTexGen.Get(), name, who, results.emplace_back())) {
            // Only the failed set is dropped: when the third clip fails, the sets of the first two
            // stay in results.
            results.pop_back();
            return false;
        }
    }
    return true;
}

void AnimationClipTextureBaker::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("infoTexGen", infoTexGen);
    f("playShader", playShader);
    f("clips", clips);
}

} // namespace Framework
