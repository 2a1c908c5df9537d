/*
 * Sums the running shakes of one object and lays the total over its local transform for part of
 * the frame. Shake only queues an instance; ApplyOffset ages the instances, drops finished ones
 * and applies the sum, and RemoveOffset takes it off. The two must alternate, because ApplyOffset
 * takes the current pose as its base.
 */
#include "platform/shake/Shaker.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/shake/ShakePreset.h"
#include "platform/shake/ShakeWorld.h"
#include "platform/shake/ShakeNoise.h"

#include <algorithm>

namespace Engine {

void Shaker::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("strength", strength);
}

int Shaker::Shake(ShakePreset* preset, float scale) {
    if (!preset) {
        Log::Warning("Shaker: Shake was called without a shake preset", this);
        return 0;
    }
    int id = nextId++;
    // The running count serves as seed, so two shakes of one preset move differently. A negative
    // scale becomes 0.
    shakes.push_back({id, preset, std::max(0.0f, scale), 0.0f, shakeCount++});
    return id;
}

void Shaker::Stop(int shakeId) {
    // An offset already on the transform stays until the next RemoveOffset.
    std::erase_if(shakes, [&](const Instance& s) { return s.id == shakeId; });
}

void Shaker::StopAll() { shakes.clear(); }

void Shaker::OnEnable() {
    if (World* w = world()) w->Module<ShakeWorld>().Register(this);
}

void Shaker::OnDisable() {
    // Must happen here, since ShakeWorld no longer calls this shaker once it is unregistered.
    RemoveOffset();
    if (World* w = world())
        if (ShakeWorld* m = w->GetModule<ShakeWorld>()) m->Unregister(this);
}

void Shaker::ApplyOffset(float dt, float unscaledDt) {
    positionSum = Vector3{0.0f};
    rotationSum = Vector3{0.0f};
    for (size_t i = 0; i < shakes.size();) {
        Instance& s = shakes[i];
        const ShakePreset* p = s.preset.Get();
        if (p) s.elapsed += p->useUnscaledTime ? unscaledDt : dt;
        if (!p || p->IsFinished(s.elapsed)) {
            // `i` stays put because the next instance moves into this slot.
            shakes.erase(shakes.begin() + static_cast<long>(i));
            continue;
        }
        const float k = p->Envelope(s.elapsed) * s.strength * strength;
        // Position in noise cells: 0.1 s at 15 Hz is 1.5.
        const double x = static_cast<double>(s.elapsed) * p->frequency;
        for (int a = 0; a < 3; ++a) {
            if (p->positionAmplitude[a] != 0.0f)
                positionSum[a] += p->positionAmplitude[a] * k * ShakeNoise::Perlin(ShakeNoise::SeedOffset(s.seed, a) + x);
            if (p->rotationAmplitude[a] != 0.0f)
                rotationSum[a] +=
                    p->rotationAmplitude[a] * k * ShakeNoise::Perlin(ShakeNoise::SeedOffset(s.seed, a + 3) + x);
        }
        ++i;
    }
    if (shakes.empty()) return;
    Transform* t = transform();
    basePosition = t->localPosition();
    baseRotation = t->localRotation();
    rotationDelta = Rotation::Euler(rotationSum);
    // Turned by the base rotation, so the amplitudes follow the object's own axes.
    appliedPosition = basePosition + baseRotation * positionSum;
    appliedRotation = baseRotation * rotationDelta;
    t->SetLocalPositionAndRotation(appliedPosition, appliedRotation);
    // Kept as the transform stores them (it may normalise), so the check on removal is exact.
    appliedPosition = t->localPosition();
    appliedRotation = t->localRotation();
    applied = true;
}

void Shaker::RemoveOffset() {
    if (!applied) return;
    applied = false;
    Transform* t = transform();
    Vector3 pos = t->localPosition();
    Quaternion rot = t->localRotation();
    // An untouched pose gets its exact base back, without rounding drift. If the object was moved
    // meanwhile, only the offset goes: base 5, shaken to 5.5, moved to 7.5, ends at 7.
    pos = pos == appliedPosition ? basePosition : pos - (appliedPosition - basePosition);
    // The delta was multiplied on the right, so its inverse goes there too.
    rot = rot == appliedRotation ? baseRotation : rot * Rotation::Inverse(rotationDelta);
    t->SetLocalPositionAndRotation(pos, rot);
}

} // namespace Engine
