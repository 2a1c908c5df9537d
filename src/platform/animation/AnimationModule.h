// The world module that evaluates the enabled animation components once per frame (in the
// Tweens phase: after Update and the routines, before LateUpdate). Components join it in
// OnEnable and leave in OnDisable; joining or leaving during the pass is safe.
#pragma once

#include "platform/core/World.h"

#include <vector>

namespace Engine {

class AnimationComponent;

class AnimationModule final : public WorldModule {
public:
    explicit AnimationModule(World& world);
    void Add(AnimationComponent* component);
    void Remove(AnimationComponent* component);
    std::size_t Count() const;
    void OnPhase(FramePhase phase) override;

private:
    void Compact();
    World& world;
    std::vector<AnimationComponent*> components;
    int holes = 0;
    bool iterating = false;
};

} // namespace Engine
