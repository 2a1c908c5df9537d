/*
 * Advances the shader time of one renderer. Each Update first rewrites the length and colour
 * index, so changes to those fields show without a restart, then moves deltaTime on and writes it.
 * Once isFinished is set, a clip that does not loop holds its time until RestartAnimation.
 */
#include "enemies/ZombieMaterialController.h"

#include "enemies/CrowdShaderIds.h"
#include "platform/core/Fields.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace Framework {

void ZombieMaterialController::Fields(Engine::FieldVisitor& f) {
    Engine::Component::Fields(f);
    f("isLoop", isLoop);
    f("animationLength", animationLength);
    f("colorIndex", colorIndex);
    f("animationOffset", animationOffset);
}

void ZombieMaterialController::Awake() { renderer = GetComponent<Engine::Renderer>(); }

void ZombieMaterialController::WriteLook() {
    if (!renderer) return;
    renderer->SetPropertyBlockFloat(CrowdShaderIds::Length(), animationLength);
    renderer->SetPropertyBlockFloat(CrowdShaderIds::MainTexIndex(), static_cast<float>(colorIndex));
}

void ZombieMaterialController::Start() {
    WriteLook();
    isFinished = false;
}

void ZombieMaterialController::Update() {
    WriteLook();
    if (!isLoop && isFinished) return;
    const float length = animationLength, offset = animationOffset;
    float value;
    // The end is tested on the previous frame's time, so a step may pass length - offset for one
    // frame before this sets it back to the end.
    if (!isLoop && deltaTime >= length - offset) {
        isFinished = true;
        value = length - offset;
    } else {
        // The wrap comes before the step, so the first value after it is already one step past the
        // offset. With a length of 2, a frame of 0.5 s adds 0.25.
        if (deltaTime >= length - offset) deltaTime = offset;
        // A zero length would run the time to infinity; such a clip holds still instead.
        value = length > 0.0f ? deltaTime + world()->time.deltaTime / length : deltaTime;
    }
    deltaTime = value;
    if (renderer) renderer->SetPropertyBlockFloat(CrowdShaderIds::DT(), deltaTime);
}

void ZombieMaterialController::RestartAnimation() {
    isFinished = false;
    deltaTime = animationOffset;
}

} // namespace Framework
