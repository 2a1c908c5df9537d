// Haptics: plays preset patterns with one global switch. On desktop a connected gamepad
// rumbles; without one nothing happens. The program installs the module with a backend; code
// that finds none gets the null backend, which records what was played.
//
// Patterns run on real time, so feedback still plays while the game is paused. A new preset
// replaces the pulses still waiting from the previous one, as a phone's haptic engine does.
#pragma once

#include "platform/core/World.h"
#include "platform/haptics/HapticPattern.h"

#include <memory>
#include <vector>

namespace Engine {

class IHapticsBackend {
public:
    virtual ~IHapticsBackend() = default;
    virtual const char* Name() const = 0;
    // Told first whenever a preset plays (the null backend records it).
    virtual void PresetStarted(HapticPatterns preset) {}
    // Both motors 0..1 for `seconds`; false when no device took it.
    virtual bool Rumble(float lowFrequency, float highFrequency, float seconds) = 0;
    virtual void StopRumble() = 0;
};

enum class HapticsBackendKind { Null, Gamepad };

class Haptics final : public WorldModule {
public:
    explicit Haptics(World& world); // null backend
    Haptics(World& world, std::unique_ptr<IHapticsBackend> backend);
    ~Haptics() override;

    // Creates the world's haptics module (or swaps the backend of the existing one). A gamepad
    // backend that cannot start logs one info line and the null backend is used.
    static Haptics& Install(World& world, HapticsBackendKind kind);

    // The global switch (the settings' vibration toggle). Off stops what is playing.
    void SetHapticsActive(bool active);
    bool hapticsActive() const { return active; }

    void PlayPreset(HapticPatterns preset);
    void StopAll();
    bool IsPlaying() const { return !pending.empty(); }

    void SetPattern(HapticPatterns preset, HapticPattern pattern);
    void ApplyPatternSet(const HapticPatternSet& set);
    const HapticPattern& Pattern(HapticPatterns preset) const;

    IHapticsBackend& Backend() { return *backend; }
    void SetBackend(std::unique_ptr<IHapticsBackend> backend);

    void OnPhase(FramePhase phase) override;

private:
    struct Scheduled {
        double due; // on the module's clock
        HapticPulse pulse;
    };
    void Fire(const HapticPulse& pulse);

    World& world;
    std::unique_ptr<IHapticsBackend> backend;
    HapticPattern patterns[HAPTIC_PRESET_COUNT];
    std::vector<Scheduled> pending;
    double clock = 0.0; // real seconds
    bool active = true;
};

// Registers HapticPatternSet.
void RegisterHapticsTypes();

} // namespace Engine
