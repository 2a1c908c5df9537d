/*
 * Stores a shake's settings and computes its strength over time. Fade-in and decay are multiplied
 * and both start at time 0, so they overlap.
 */
#include "platform/shake/ShakePreset.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void ShakePreset::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("positionAmplitude", positionAmplitude);
    f("rotationAmplitude", rotationAmplitude);
    f("frequency", frequency);
    f("duration", duration);
    f("fadeIn", fadeIn);
    f("decay", decay);
    f("useUnscaledTime", useUnscaledTime);
}

float ShakePreset::Envelope(float t) const {
    if (t < 0.0f) return 0.0f;
    float in = fadeIn > 0.0f ? std::min(1.0f, t / fadeIn) : 1.0f;
    // An endless shake fades in but never decays; leaving here also avoids dividing by zero.
    if (duration <= 0.0f) return in;
    if (t >= duration) return 0.0f;
    float u = t / duration;
    float out = 1.0f;
    switch (decay) {
    case ShakeDecay::None: out = 1.0f; break;
    case ShakeDecay::Linear: out = 1.0f - u; break;
    case ShakeDecay::Quadratic: out = (1.0f - u) * (1.0f - u); break;
    case ShakeDecay::Exponential: {
        const float k = 5.0f, floor = std::exp(-k);
        // Subtracting exp(-5), about 0.0067, and rescaling makes the curve run exactly from 1 to
        // 0.
        out = (std::exp(-k * u) - floor) / (1.0f - floor);
        break;
    }
    case ShakeDecay::Smooth: out = 1.0f - u * u * (3.0f - 2.0f * u); break;
    }
    return in * std::max(0.0f, out);
}

} // namespace Engine
