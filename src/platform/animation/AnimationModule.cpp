/*
 * Keeps the list of enabled animation components and evaluates them in the order they joined. A
 * component that leaves has its slot nulled, and the list is compacted only outside the pass, so
 * an Evaluate that enables or disables components does not shift the indexes in use.
 */
#include "platform/animation/AnimationModule.h"

#include "platform/animation/AnimationComponent.h"

#include <algorithm>

namespace Engine {

AnimationModule::AnimationModule(World& w) : world(w) {}

void AnimationModule::Add(AnimationComponent* c) {
    if (std::find(components.begin(), components.end(), c) == components.end()) components.push_back(c);
}

void AnimationModule::Remove(AnimationComponent* c) {
    auto it = std::find(components.begin(), components.end(), c);
    if (it == components.end()) return;
    *it = nullptr;
    ++holes;
    Compact();
}

// Null slots still in the list during a pass do not count: three slots with one hole give 2.
std::size_t AnimationModule::Count() const { return components.size() - static_cast<std::size_t>(holes); }

void AnimationModule::Compact() {
    if (iterating || holes == 0) return;
    std::erase(components, nullptr);
    holes = 0;
}

void AnimationModule::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Tweens) return;
    iterating = true;
    const size_t n = components.size(); // components added during the pass start next frame
    for (size_t i = 0; i < n; ++i) {
        AnimationComponent* c = components[i];
        if (!c) continue;
        float dt = c->updateMode == AnimationUpdateMode::UnscaledTime ? world.time.unscaledDeltaTime
                                                                      : world.time.deltaTime;
        c->Evaluate(dt);
    }
    iterating = false;
    Compact();
}

} // namespace Engine
