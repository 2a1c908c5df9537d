/*
 * Collects the clips of a model and hands them to AnimationBaking::BakeClips, which fills
 * `result`. Reset replaces `clips` with what the object's animation components offer, while Bake
 * takes the list as it stands and does not call Reset, so a list edited by hand is kept.
 */
#include "enemies/MultipleAnimationClipTextureBaker.h"

#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/ComputeShader.h"

#include <algorithm>

namespace Framework {

std::vector<Engine::Ref<Engine::AnimationClip>> AnimationClipsOf(Engine::GameObject& object) {
    std::vector<Engine::Ref<Engine::AnimationClip>> out;
    // Skips nulls and repeats and keeps the order of first sight. The default clip is added first
    // and so leads even when it is listed later: default B with the list A, B gives B, A.
    auto add = [&](Engine::AnimationClip* c) {
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.emplace_back(c);
    };
    if (auto* legacy = object.GetComponent<Engine::Animation>()) {
        add(legacy->clip.Get());
        for (const auto& c : legacy->clips) add(c.Get());
        // A legacy Animation settles the matter even when it yields no clips; the Animator is then
        // not consulted.
        return out;
    }
    if (auto* animator = object.GetComponent<Engine::Animator>())
        if (Engine::AnimatorController* controller = animator->controller.Get())
            for (Engine::AnimationClip* c : controller->AnimationClips()) add(c);
    return out;
}

void MultipleAnimationClipTextureBaker::Reset() { clips = AnimationClipsOf(*gameObject()); }

int MultipleAnimationClipTextureBaker::CalculateFrames(const std::vector<Engine::AnimationClip*>& list) {
    int rows = 0;
    // Frames are worked out per clip and then added, and a null entry adds no rows.
    for (const Engine::AnimationClip* c : list)
        if (c) rows += AnimationBaking::FramesFor(c->Length());
    return rows;
}

bool MultipleAnimationClipTextureBaker::Bake() {
    std::vector<Engine::AnimationClip*> list;
    for (const auto& c : clips) list.push_back(c.Get());
    return AnimationBaking::BakeClips(*gameObject(), list, infoTexGen.Get(), gameObject()->GetName() + "." + nameToSave,
                                      "MultipleAnimationClipTextureBaker on " + gameObject()->GetName(), result);
}

void MultipleAnimationClipTextureBaker::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("nameToSave", nameToSave);
    f("infoTexGen", infoTexGen);
    f("playShader", playShader);
    f("clips", clips);
}

} // namespace Framework
