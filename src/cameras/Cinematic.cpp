/*
 * Switches a cinematic's animated objects off on waking and finds the animation whose clip sets
 * the playing time. List entries may be null, so they are tested before use.
 */
#include "cameras/Cinematic.h"

#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace Framework {

void Cinematic::Awake() { SetAnimationsActive(false); }

float Cinematic::ClipLength(const Engine::Animation* animation) {
    const Engine::AnimationClip* clip = animation ? animation->clip.Get() : nullptr;
    return clip ? clip->Length() : 0.0f;
}

Engine::Animation* Cinematic::LongestAnimation() const {
    if (animationsToPlay.empty()) {
        Engine::Log::Error("No animations in cinematic", this);
        return nullptr;
    }
    // The first entry may be null; the next one that isn't then replaces it, even with a clip
    // length of 0. Only a strictly longer clip wins after that: lengths 2, 3, 3 give the second
    // entry.
    Engine::Animation* longest = animationsToPlay.front().Get();
    for (std::size_t i = 1; i < animationsToPlay.size(); ++i) {
        Engine::Animation* candidate = animationsToPlay[i].Get();
        if (candidate && (!longest || ClipLength(candidate) > ClipLength(longest))) longest = candidate;
    }
    return longest;
}

void Cinematic::SetAnimationsActive(bool active) const {
    for (const auto& animation : animationsToPlay)
        if (animation) animation->gameObject()->SetActive(active);
}

void Cinematic::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("animationsToPlay", animationsToPlay);
}

} // namespace Framework
