// Per-frame tick of container services. A service bound by interfaces (BindInterfacesTo,
// BindInterfacesAndSelfTo) that implements ITickable is ticked once per frame, in the
// FramePhase::BeforeUpdate phase (after Start, before the components' Update), in binding order,
// from the moment it exists.
#pragma once

namespace Engine {

class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick() = 0;
};

} // namespace Engine
