// ShakePreset: how one shake moves an object. Amplitudes are per axis of the shaken object's
// own frame (x right, y up, z forward): metres for position, degrees for rotation; an axis with
// amplitude 0 does not shake. The motion is smooth noise at `frequency`, scaled by an envelope
// that fades in over `fadeIn` and decays to exactly 0 at `duration` along the `decay` shape.
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace Engine {

enum class ShakeDecay {
    None,        // full strength until the end
    Linear,
    Quadratic,   // (1 - t)^2: most of the motion early, like a hit
    Exponential, // a fast fall with a long soft tail
    Smooth,      // smoothstep down: gentle at both ends
};
inline EnumNames EnumNamesOf(ShakeDecay) {
    static const char* n[] = {"None", "Linear", "Quadratic", "Exponential", "Smooth"};
    return {n, 5};
}

class ShakePreset : public Asset {
public:
    Vector3 positionAmplitude{0.1f, 0.1f, 0.0f}; // metres
    Vector3 rotationAmplitude{0.0f, 0.0f, 1.0f}; // degrees about x, y, z
    float frequency = 15.0f;  // Hz of the noise
    float duration = 0.4f;    // seconds; 0 or less: until stopped
    float fadeIn = 0.0f;      // seconds
    ShakeDecay decay = ShakeDecay::Quadratic;
    bool useUnscaledTime = false; // shake on while the game is paused

    // Strength 0..1 at `t` seconds into the shake; 0 from `duration` on.
    float Envelope(float t) const;
    bool IsFinished(float t) const { return duration > 0.0f && t >= duration; }

    void Fields(FieldVisitor& f) override;
};

} // namespace Engine
