/*
 * Poses a body transform from sines and an easing curve in place of recorded animation.
 * PlayAnimation picks the pose and restarts the clock, and Update advances the clock at the chosen
 * rate and writes the body's local position and rotation. Each pose sets both in full, so nothing
 * of the previous pose remains after a switch.
 */
#include "driving/ZombieFigure.h"

#include "platform/core/Fields.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

#include <cmath>

namespace Framework {

void StandInZombieFigure::Awake() {
    // The upper limit is 2π, one full turn of the sine, so every starting point of the cycle can
    // occur.
    phase = Engine::Random::Range(0.0f, 6.2831853f);
    if (!body && transform()->childCount() > 0) body = transform()->GetChild(0);
}

void StandInZombieFigure::PlayAnimation(const std::string& animation, float speedOffset) {
    current = animation;
    time = 0.0f;
    rate = 1.0f + speedOffset;
    // The names must match exactly; a run animation under another name would be posed as a death.
    if (animation == "Idle")
        pose = Pose::Idle;
    else if (animation == "Run")
        pose = Pose::Run;
    else {
        pose = Pose::Death;
        fallSide = Engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
    }
}

void StandInZombieFigure::Update() {
    Engine::Transform* b = body.Get();
    if (!b) return;
    float dt = world()->time.deltaTime;
    time += dt * rate;
    switch (pose) {
    case Pose::Idle: {
        float s = std::sin(time * idleRate + phase);
        b->SetLocalPosition({0, 0, 0});
        // The sideways sway runs at half the rate of the nod, so the two do not move in step.
        b->SetLocalEulerAngles({4.0f * s, 0, 6.0f * std::sin(time * idleRate * 0.5f + phase)});
        break;
    }
    case Pose::Run: {
        float s = std::sin(time * runRate + phase);
        // The absolute value gives two bounces per sine cycle and keeps the body from dipping
        // below its base height.
        b->SetLocalPosition({0, 0.08f * std::fabs(s), 0});
        b->SetLocalEulerAngles({18.0f, 0, 8.0f * s});
        break;
    }
    case Pose::Death: {
        // A duration of zero or less gives the fully fallen pose at once and avoids dividing by
        // zero.
        float k = deathDuration > 0 ? Engine::Mathf::Clamp01(time / deathDuration) : 1.0f;
        // Falls fast and settles slowly: halfway through, k is 0.5 and ease 0.75, so the body is
        // already tilted 63.75 of its 85 degrees.
        float ease = 1.0f - (1.0f - k) * (1.0f - k);
        b->SetLocalPosition({0, 0.1f * ease, 0});
        b->SetLocalEulerAngles({-85.0f * ease, 0, 20.0f * fallSide * ease});
        break;
    }
    }
}

void StandInZombieFigure::Fields(Engine::FieldVisitor& f) {
    ZombieFigure::Fields(f);
    f("body", body);
    f("runRate", runRate);
    f("idleRate", idleRate);
    f("deathDuration", deathDuration);
}

} // namespace Framework
