#include "platform/haptics/HapticPattern.h"

#include <algorithm>

namespace Engine {

void HapticPulse::Fields(FieldVisitor& f) {
    f("delay", delay);
    f("duration", duration);
    f("lowFrequency", lowFrequency);
    f("highFrequency", highFrequency);
}

void HapticPattern::Fields(FieldVisitor& f) { f("pulses", pulses); }

float HapticPattern::Length() const {
    float end = 0.0f;
    for (const auto& p : pulses) end = std::max(end, p.delay + p.duration);
    return end;
}

void HapticPatternSet::Entry::Fields(FieldVisitor& f) {
    f("preset", preset);
    f("pattern", pattern);
}

void HapticPatternSet::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("patterns", patterns);
}

const HapticPattern& DefaultHapticPattern(HapticPatterns preset) {
    // Impacts are single pulses, heavier ones longer and on the low motor; notifications are
    // short sequences (two rising taps for success, two even ones for a warning, three for a
    // failure); a selection is the lightest tick.
    static const HapticPattern patterns[HAPTIC_PRESET_COUNT] = {
        {{{0.0f, 0.02f, 0.0f, 0.35f}}},                                                   // Selection
        {{{0.0f, 0.05f, 0.3f, 0.6f}, {0.10f, 0.08f, 0.5f, 0.9f}}},                         // Success
        {{{0.0f, 0.08f, 0.6f, 0.6f}, {0.15f, 0.08f, 0.6f, 0.6f}}},                         // Warning
        {{{0.0f, 0.06f, 0.7f, 0.8f}, {0.10f, 0.06f, 0.7f, 0.8f}, {0.20f, 0.12f, 0.9f, 1.0f}}}, // Failure
        {{{0.0f, 0.03f, 0.25f, 0.35f}}},                                                  // LightImpact
        {{{0.0f, 0.04f, 0.5f, 0.6f}}},                                                    // MediumImpact
        {{{0.0f, 0.06f, 0.9f, 0.8f}}},                                                    // HeavyImpact
        {{{0.0f, 0.03f, 0.4f, 1.0f}}},                                                    // RigidImpact
        {{{0.0f, 0.08f, 0.5f, 0.15f}}},                                                   // SoftImpact
    };
    int i = std::clamp(static_cast<int>(preset), 0, HAPTIC_PRESET_COUNT - 1);
    return patterns[i];
}

} // namespace Engine
