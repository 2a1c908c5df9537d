/*
 * Plays preset vibration patterns by splitting each into pulses that go to the backend at once or
 * wait in a queue until the module's own clock reaches them. Starting a preset refills the queue,
 * and the Input phase of later frames advances the clock and drains it. Switching haptics off or
 * changing the backend empties the queue and stops the motors.
 */
#include "platform/haptics/Haptics.h"

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/haptics/null/NullHapticsBackend.h"
#include "platform/haptics/sdl/SdlHapticsBackend.h"

#include <algorithm>
#include <string>

namespace Engine {

Haptics::Haptics(World& w) : Haptics(w, std::make_unique<NullHapticsBackend>()) {}

// A null backend is replaced here and refused by SetBackend, so the other methods use the pointer
// without a check.
Haptics::Haptics(World& w, std::unique_ptr<IHapticsBackend> b) : world(w), backend(std::move(b)) {
    if (!backend) backend = std::make_unique<NullHapticsBackend>();
    for (int i = 0; i < HAPTIC_PRESET_COUNT; ++i) patterns[i] = DefaultHapticPattern(static_cast<HapticPatterns>(i));
    pending.reserve(8);
}

Haptics::~Haptics() { backend->StopRumble(); }

Haptics& Haptics::Install(World& world, HapticsBackendKind kind) {
    std::unique_ptr<IHapticsBackend> chosen;
    if (kind == HapticsBackendKind::Gamepad) {
        std::string error;
        chosen = CreateSdlHapticsBackend(error);
        if (!chosen) Log::Info("Haptics: " + error + "; carrying on without vibration (null haptics backend)");
    }
    if (!chosen) chosen = std::make_unique<NullHapticsBackend>();
    // Reusing the module keeps its patterns and its on/off switch; only the backend changes.
    if (Haptics* existing = world.GetModule<Haptics>()) {
        existing->SetBackend(std::move(chosen));
        return *existing;
    }
    auto module = std::make_unique<Haptics>(world, std::move(chosen));
    Haptics* raw = module.get();
    world.AddModule(std::move(module), typeid(Haptics));
    return *raw;
}

void Haptics::SetBackend(std::unique_ptr<IHapticsBackend> b) {
    if (!b) return;
    // Must come before the swap, while the old backend can still be told to stop its motors.
    StopAll();
    backend = std::move(b);
}

void Haptics::SetHapticsActive(bool on) {
    active = on;
    if (!on) StopAll();
}

void Haptics::StopAll() {
    pending.clear();
    backend->StopRumble();
}

void Haptics::SetPattern(HapticPatterns preset, HapticPattern pattern) {
    int i = static_cast<int>(preset);
    if (i < 0 || i >= HAPTIC_PRESET_COUNT) return;
    patterns[i] = std::move(pattern);
}

void Haptics::ApplyPatternSet(const HapticPatternSet& set) {
    for (const auto& e : set.patterns) SetPattern(e.preset, e.pattern);
}

const HapticPattern& Haptics::Pattern(HapticPatterns preset) const {
    // A value outside the presets yields the first or last pattern, so there is always something
    // to refer to.
    return patterns[std::clamp(static_cast<int>(preset), 0, HAPTIC_PRESET_COUNT - 1)];
}

void Haptics::Fire(const HapticPulse& p) {
    backend->Rumble(std::clamp(p.lowFrequency, 0.0f, 1.0f), std::clamp(p.highFrequency, 0.0f, 1.0f),
                    std::max(0.0f, p.duration));
}

void Haptics::PlayPreset(HapticPatterns preset) {
    if (!active) return;
    int i = static_cast<int>(preset);
    if (i < 0 || i >= HAPTIC_PRESET_COUNT) {
        Log::Warning("Haptics: unknown preset " + std::to_string(i));
        return;
    }
    pending.clear();
    backend->PresetStarted(preset);
    for (const HapticPulse& p : patterns[i].pulses) {
        // With the clock at 10.0, a pulse without delay fires now and one delayed by 0.2 is due at
        // 10.2.
        if (p.delay <= 0.0f)
            Fire(p);
        else
            pending.push_back({clock + p.delay, p});
    }
}

void Haptics::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    clock += world.time.unscaledDeltaTime;
    for (size_t i = 0; i < pending.size();) {
        // The tolerance covers summed frame times that land just short: a pulse due at 0.5 already
        // fires at 0.4999995.
        if (pending[i].due <= clock + 1e-6) {
            Fire(pending[i].pulse);
            // The next pulse slides into this slot, so the index stays put.
            pending.erase(pending.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void RegisterHapticsTypes() { TypeRegistry::Instance().Register<HapticPatternSet>("Engine::HapticPatternSet"); }

} // namespace Engine
