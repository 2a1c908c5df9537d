// Something the update service ticks once per frame (the player's per-frame parts).
#pragma once

namespace Framework {

class IUpdatable {
public:
    virtual ~IUpdatable() = default;
    virtual void Tick() = 0;
};

} // namespace Framework
