// Haptic presets of the game database and the audio database asset.
#pragma once

#include "platform/core/Asset.h"
#include "platform/haptics/HapticPattern.h"

namespace Framework {

class HapticsDb : public Engine::Asset {
public:
    Engine::HapticPatterns lightImpact = Engine::HapticPatterns::LightImpact;   // a road zombie smashed
    Engine::HapticPatterns mediumImpact = Engine::HapticPatterns::MediumImpact; // a flying unit arrives
    Engine::HapticPatterns heavyImpact = Engine::HapticPatterns::HeavyImpact;   // the player's hit lands

    void Fields(Engine::FieldVisitor& f) override;
};

// Has no fields; nothing reads it.
class AudioDB : public Engine::Asset {};

} // namespace Framework
