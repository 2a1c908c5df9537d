// The world module that runs shakers: offsets come off at the start of each frame (Input
// phase) and go on after LateUpdate. Created on first need by a Shaker.
#pragma once

#include "platform/core/World.h"

#include <vector>

namespace Engine {

class Shaker;

class ShakeWorld final : public WorldModule {
public:
    explicit ShakeWorld(World& world) : world(world) {}
    void OnPhase(FramePhase phase) override;
    void Register(Shaker* shaker);
    void Unregister(Shaker* shaker);

private:
    World& world;
    std::vector<Shaker*> shakers;
};

} // namespace Engine
