// A timed boost: whether it runs and the game time (scaled seconds since start) at which it
// ends. The inactive state is (false, 0).
#pragma once

namespace Framework {

struct BoostState {
    bool enabled = false;
    float endTime = 0.0f;
    bool operator==(const BoostState&) const = default;
};

} // namespace Framework
