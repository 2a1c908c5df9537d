/*
 * Plays a baked clip on one renderer by moving deltaTime between the clip's StartTime and EndTime.
 * SetAnimation chooses the clip and rewinds, and Update steps the time and writes it to the
 * property block. The colour index is drawn once, in Start, and stays through later clip changes.
 */
#include "enemies/ZombieMaterialControllerV2.h"

#include "enemies/BakedAnimationInfo.h"
#include "enemies/CrowdShaderIds.h"
#include "platform/core/Fields.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

#include <algorithm>

namespace Framework {

void ZombieMaterialControllerV2::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("colorsCount", colorsCount);
    f("currentAnimation", currentAnimation);
    f("speedOffset", speedOffset);
}

void ZombieMaterialControllerV2::Awake() { renderer = GetComponent<Engine::Renderer>(); }

void ZombieMaterialControllerV2::Start() {
    if (renderer)
        renderer->SetPropertyBlockFloat(CrowdShaderIds::MainTexIndex(),
                                        static_cast<float>(Engine::Random::Range(0, std::max(colorsCount, 1))));
    isFinished = false;
    // A clip set in content starts at its beginning.
    if (currentAnimation && deltaTime < currentAnimation->StartTime) deltaTime = currentAnimation->StartTime;
}

// The offset is added to the clip's speed, not to its time. With a null clip Update returns early,
// so the renderer keeps the time written last.
void ZombieMaterialControllerV2::SetAnimation(BakedAnimationInfo* animationInfo, float offset) {
    currentAnimation = animationInfo;
    speedOffset = offset;
    RestartAnimation();
}

void ZombieMaterialControllerV2::RestartAnimation() {
    if (!currentAnimation) return;
    isFinished = false;
    deltaTime = currentAnimation->StartTime;
}

void ZombieMaterialControllerV2::Update() {
    const BakedAnimationInfo* clip = currentAnimation.Get();
    if (!clip || (!clip->IsLooped && isFinished)) return;
    if (!clip->IsLooped && deltaTime >= clip->EndTime) {
        isFinished = true;
        deltaTime = clip->EndTime;
    } else {
        // The clamp below stops at EndTime, so the end is shown for a frame before the wrap. For a
        // clip from 2 to 3 at speed 1 with frames of 0.2 s, 2.9 goes to 3, then wraps to 2 and
        // steps to 2.2.
        if (deltaTime >= clip->EndTime) deltaTime = clip->StartTime;
        // The inner max keeps the bounds in order, since std::clamp is undefined when the low one
        // exceeds the high one. A negative total speed ends up resting at StartTime.
        deltaTime = std::clamp(deltaTime + (clip->AnimationSpeed + speedOffset) * world()->time.deltaTime,
                               clip->StartTime, std::max(clip->StartTime, clip->EndTime));
    }
    if (renderer) renderer->SetPropertyBlockFloat(CrowdShaderIds::DT(), deltaTime);
}

} // namespace Framework
