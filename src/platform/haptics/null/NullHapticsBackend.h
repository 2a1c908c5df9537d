// The haptics backend of tests and headless runs: nothing vibrates, everything is recorded.
#pragma once

#include "platform/haptics/Haptics.h"

#include <vector>

namespace Engine {

class NullHapticsBackend final : public IHapticsBackend {
public:
    struct RumbleCall {
        float lowFrequency, highFrequency, seconds;
    };
    const char* Name() const override { return "null"; }
    void PresetStarted(HapticPatterns preset) override { presets.push_back(preset); }
    bool Rumble(float low, float high, float seconds) override {
        rumbles.push_back({low, high, seconds});
        return true;
    }
    void StopRumble() override { ++stops; }

    std::vector<HapticPatterns> presets; // every preset played, in order
    std::vector<RumbleCall> rumbles;     // every pulse sent
    int stops = 0;
};

} // namespace Engine
