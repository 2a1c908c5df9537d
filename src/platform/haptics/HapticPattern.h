// Haptic presets and the vibration patterns that play them. The presets are the platform's
// standard feedback kinds; each is a short list of rumble pulses. The built-in patterns are
// this engine's definition of the presets (as a phone's haptics library defines its own);
// content may replace them with a HapticPatternSet.
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"

#include <vector>

namespace Engine {

enum class HapticPatterns {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
};
inline constexpr int HAPTIC_PRESET_COUNT = 9;
inline EnumNames EnumNamesOf(HapticPatterns) {
    static const char* n[] = {"Selection",   "Success",      "Warning",     "Failure",   "LightImpact",
                              "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact"};
    return {n, HAPTIC_PRESET_COUNT};
}

// One rumble: starts `delay` seconds into the pattern and lasts `duration` seconds. The two
// motors of a gamepad: `lowFrequency` (the heavy one) and `highFrequency`, each 0..1.
struct HapticPulse {
    float delay = 0.0f;
    float duration = 0.05f;
    float lowFrequency = 0.5f;
    float highFrequency = 0.5f;
    void Fields(FieldVisitor& f);
};

struct HapticPattern {
    std::vector<HapticPulse> pulses;
    float Length() const; // seconds until the last pulse ends
    void Fields(FieldVisitor& f);
};

// The engine's own patterns for each preset.
const HapticPattern& DefaultHapticPattern(HapticPatterns preset);

// Content's replacement patterns, applied with Haptics::ApplyPatternSet.
class HapticPatternSet : public Asset {
public:
    struct Entry {
        HapticPatterns preset = HapticPatterns::Selection;
        HapticPattern pattern;
        void Fields(FieldVisitor& f);
    };
    std::vector<Entry> patterns;
    void Fields(FieldVisitor& f) override;
};

} // namespace Engine
