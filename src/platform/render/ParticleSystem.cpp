/*
 * Runs particle effects on the CPU: module settings load as data, particles spawn from them, move
 * and age, and their current look is worked out on request. Update feeds frame time to Simulate,
 * which first ages and moves live particles and then emits, so a newborn stays unmoved until the
 * next step. Rate, bursts and Emit all pass through EmitScaled, which turns fractional amounts
 * into whole particles, and EmitNow, which adds them up to capacity.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/RenderModule.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// ---- module value types ---------------------------------------------------------------------
void ParticleRange::Fields(FieldVisitor& f) {
    bool loading = f.IsLoading();
    float oldMin = min, oldMax = max;
    // NaN marks a key the content did not give, since zero is a valid value. {"min": 2} leaves max
    // as NaN, so max becomes 2; with neither key the previous pair comes back.
    if (loading) min = max = std::nanf("");
    f("min", min);
    f("max", max);
    if (loading) {
        if (std::isnan(min) && std::isnan(max)) {
            min = oldMin;
            max = oldMax;
        } else if (std::isnan(min)) {
            min = max;
        } else if (std::isnan(max)) {
            max = min;
        }
    }
}

void GradientKey::Fields(FieldVisitor& f) {
    f("time", time);
    f("color", color);
}

Color ParticleGradient::Evaluate(float t) const {
    if (keys.empty()) return Colors::White;
    if (t <= keys.front().time) return keys.front().color;
    // The first key at or after t ends the segment. With keys at 0.2 and 0.6, t = 0.3 gives u =
    // 0.25, a quarter of the way to the second colour.
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const GradientKey &a = keys[i - 1], &b = keys[i];
            float span = b.time - a.time;
            float u = span > 0 ? (t - a.time) / span : 1.0f;
            return a.color + (b.color - a.color) * u;
        }
    return keys.back().color;
}

void ParticleGradient::Fields(FieldVisitor& f) {
    f("keys", keys);
    // Evaluate scans forward and needs ascending times. The sort is stable so that keys with equal
    // times keep their written order, which gives a hard step from the first to the second.
    if (f.IsLoading())
        std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

void CurveKey::Fields(FieldVisitor& f) {
    f("time", time);
    f("value", value);
}

float ParticleCurve::Evaluate(float t) const {
    if (keys.empty()) return 1.0f;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].time) {
            const CurveKey &a = keys[i - 1], &b = keys[i];
            float span = b.time - a.time;
            float u = span > 0 ? (t - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * u;
        }
    return keys.back().value;
}

void ParticleCurve::Fields(FieldVisitor& f) {
    f("keys", keys);
    // Sorting happens on loading alone, so code that fills keys directly has to keep them in time
    // order itself.
    if (f.IsLoading())
        std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

void ParticleBurst::Fields(FieldVisitor& f) {
    f("time", time);
    f("count", count);
    f("cycles", cycles);
    f("interval", interval);
}

void ParticleMainModule::Fields(FieldVisitor& f) {
    f("duration", duration);
    f("loop", loop);
    f("startLifetime", startLifetime);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("startColor", startColor);
    f("gravityModifier", gravityModifier);
    f("simulationSpace", simulationSpace);
    f("playOnAwake", playOnAwake);
    f("maxParticles", maxParticles);
    f("useUnscaledTime", useUnscaledTime);
}

void ParticleEmissionModule::Fields(FieldVisitor& f) {
    f("enabled", enabled);
    f("rateOverTime", rateOverTime);
    f("bursts", bursts);
}

void ParticleShapeModule::Fields(FieldVisitor& f) {
    f("enabled", enabled);
    f("shapeType", shapeType);
    f("radius", radius);
    f("angle", angle);
    f("boxSize", boxSize);
}

void ParticleColorOverLifetime::Fields(FieldVisitor& f) {
    f("enabled", enabled);
    f("color", color);
}

void ParticleSizeOverLifetime::Fields(FieldVisitor& f) {
    f("enabled", enabled);
    f("size", size);
}

// ---- lifecycle ------------------------------------------------------------------------------
void ParticleSystem::Awake() {
    // Xorshift can never leave a zero state, so the generated seed gets its lowest bit set. A
    // nonzero randomSeed is used as it is and repeats the same sequence.
    rng = randomSeed != 0 ? static_cast<std::uint32_t>(randomSeed) : (Random::NextUInt() | 1u);
}

void ParticleSystem::OnEnable() {
    if (World* w = world()) w->Module<RenderModule>().Add(this);
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
    if (World* w = world())
        if (auto* m = w->GetModule<RenderModule>()) m->Remove(this);
}

void ParticleSystem::Update() {
    World* w = world();
    if (!w) return;
    Simulate(main.useUnscaledTime ? w->time.unscaledDeltaTime : w->time.deltaTime);
}

std::vector<ParticleSystem*> ParticleSystem::ChildSystems() const {
    if (transform()->childCount() == 0) return {}; // the usual case: no search, no allocation
    std::vector<ParticleSystem*> out = GetComponentsInChildren<ParticleSystem>(false);
    // The search result can include this system; left in, Play and the other calls would act on it
    // twice.
    std::erase(out, const_cast<ParticleSystem*>(this));
    return out;
}

// ---- control --------------------------------------------------------------------------------
float ParticleSystem::QualityScale() const {
    World* w = world();
    const RenderModule* m = w ? w->GetModule<RenderModule>() : nullptr;
    return m ? m->particleScale() : 1.0f;
}

int ParticleSystem::capacity() const {
    float s = std::max(0.0f, QualityScale());
    // Rounds up: 12 particles at scale 0.2 give 2.4, so 3. Subtracting 1e-4 first stops float
    // noise just above a whole number from adding one more.
    return static_cast<int>(std::ceil(static_cast<float>(std::max(0, main.maxParticles)) * s - 1e-4f));
}

void ParticleSystem::Play(bool withChildren) {
    paused = false;
    // A system that is already emitting just resumes with its cycle intact. Otherwise the cycle
    // restarts at zero, while particles still alive from the earlier run stay.
    if (!(playing && emitting)) {
        playing = true;
        emitting = true;
        cycleTime = 0;
        rateRemainder = burstRemainder = 0;
    }
    if (static_cast<int>(particles.capacity()) < capacity()) particles.reserve(static_cast<size_t>(capacity()));
    if (withChildren)
        for (ParticleSystem* c : ChildSystems()) c->Play(false);
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    // With StopEmitting the live particles remain, and Simulate goes on moving them because it
    // checks paused, not playing.
    playing = false;
    emitting = false;
    paused = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles.clear();
    if (withChildren)
        for (ParticleSystem* c : ChildSystems()) c->Stop(false, behavior);
}

void ParticleSystem::Pause(bool withChildren) {
    paused = true;
    if (withChildren)
        for (ParticleSystem* c : ChildSystems()) c->Pause(false);
}

void ParticleSystem::Clear(bool withChildren) {
    particles.clear();
    if (withChildren)
        for (ParticleSystem* c : ChildSystems()) c->Clear(false);
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    if (static_cast<int>(particles.capacity()) < capacity()) particles.reserve(static_cast<size_t>(capacity()));
    // The separate remainder carries fractions between calls: at scale 0.2, Emit(3) adds 0.6 and
    // spawns nothing, and a second call reaches 1.2 and spawns one.
    EmitScaled(static_cast<float>(count), emitRemainder);
}

// ---- simulation -----------------------------------------------------------------------------
float ParticleSystem::NextFloat() {
    // xorshift32: cheap, and each system has its own sequence.
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
    return static_cast<float>(rng >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::EmitScaled(float amount, float& remainder) {
    remainder += amount * std::max(0.0f, QualityScale());
    // A rate of 10 at 0.016 s adds 0.16 a step: the seventh step reaches 1.12, spawns one and
    // leaves 0.12. The tolerance lets 0.99995 count as one, so the remainder must then be held at
    // zero or above.
    int n = static_cast<int>(std::floor(remainder + 1e-4f));
    if (n <= 0) return;
    remainder = std::max(0.0f, remainder - static_cast<float>(n));
    EmitNow(n);
}

void ParticleSystem::EmitNow(int count) {
    const int cap = capacity();
    const Transform* t = transform();
    const bool world = main.simulationSpace == ParticleSimulationSpace::World;
    // Particles beyond the capacity are dropped, not postponed, since EmitScaled has already taken
    // them off the remainder.
    for (int i = 0; i < count && static_cast<int>(particles.size()) < cap; ++i) {
        Vector3 pos{0}, dir{0, 0, 1};
        if (shape.enabled) {
            switch (shape.shapeType) {
            case ParticleShapeType::Sphere: {
                Vector3 d;
                float len2;
                // Draws points in a cube until one falls inside the unit ball, which spreads them
                // evenly. Points almost at the centre are refused too, because the division by
                // length below needs a usable direction.
                do {
                    d = Vector3(NextFloat() * 2 - 1, NextFloat() * 2 - 1, NextFloat() * 2 - 1);
                    len2 = glm::dot(d, d);
                } while (len2 > 1.0f || len2 < 1e-6f);
                pos = d * shape.radius;
                dir = d / std::sqrt(len2);
                break;
            }
            case ParticleShapeType::Cone: {
                // The square root spreads points evenly over the disc instead of crowding the
                // centre. Tilt grows with r: at angle 25, a draw of 0.25 gives r = 0.5, half the
                // radius out and leaning 12.5 degrees.
                float r = std::sqrt(NextFloat()), a = NextFloat() * 2.0f * Mathf::PI;
                Vector2 radial(std::cos(a), std::sin(a));
                pos = Vector3(radial * (r * shape.radius), 0);
                float tilt = shape.angle * Mathf::Deg2Rad * r;
                dir = Vector3(radial * std::sin(tilt), std::cos(tilt));
                break;
            }
            case ParticleShapeType::Box:
                pos = Vector3(NextFloat() - 0.5f, NextFloat() - 0.5f, NextFloat() - 0.5f) * shape.boxSize;
                break;
            }
        }
        Particle p;
        float speed = main.startSpeed.Evaluate(NextFloat());
        // World-space particles go through the transform once, at birth, so moving the system
        // later does not carry them along.
        if (world) {
            p.position = t->TransformPoint(pos);
            p.velocity = t->TransformDirection(dir) * speed;
        } else {
            p.position = pos;
            p.velocity = dir * speed;
        }
        // CurrentSize and CurrentColor divide by the lifetime, so it must stay above zero.
        p.lifetime = std::max(1e-4f, main.startLifetime.Evaluate(NextFloat()));
        p.size = main.startSize.Evaluate(NextFloat());
        p.color = main.startColor;
        particles.push_back(p);
    }
}

void ParticleSystem::EmitBursts(float from, float to) {
    for (const ParticleBurst& b : emission.bursts)
        for (int c = 0; c < std::max(1, b.cycles); ++c) {
            float at = b.time + static_cast<float>(c) * b.interval;
            // The window includes from and excludes to, so a burst on the border of two steps
            // fires once. Time 1, cycles 3 and interval 0.5 fire at 1, 1.5 and 2.
            if (at >= from && at < to) EmitScaled(static_cast<float>(b.count), burstRemainder);
        }
}

void ParticleSystem::Simulate(float dt) {
    if (paused || dt < 0) return;
    if (!particles.empty()) {
        Vector3 gravity = Vector3(0, -9.81f * main.gravityModifier, 0);
        // Local velocities are in the system's own axes, so gravity is turned into them to keep
        // pulling towards world down.
        if (main.simulationSpace == ParticleSimulationSpace::Local && main.gravityModifier != 0)
            gravity = transform()->InverseTransformDirection(gravity);
        for (size_t i = 0; i < particles.size();) {
            Particle& p = particles[i];
            p.age += dt;
            if (p.age >= p.lifetime) {
                // The last particle takes the dead one's place and i stays put, so the moved one
                // is still aged in this step. List order is not kept.
                p = particles.back();
                particles.pop_back();
                continue;
            }
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
            ++i;
        }
    }
    if (playing && emitting) {
        float duration = std::max(1e-3f, main.duration);
        float from = cycleTime, to = cycleTime + dt;
        if (emission.enabled) {
            EmitScaled(emission.rateOverTime * dt, rateRemainder);
            EmitBursts(from, std::min(to, duration));
        }
        if (to >= duration) {
            if (main.loop) {
                // A long step can cross several cycles, each firing its bursts. With duration 5, a
                // step from 4.9 to 5.2 covers [4.9, 5) above and [0, 0.2) here.
                while (to >= duration) {
                    to -= duration;
                    if (emission.enabled) EmitBursts(0.0f, std::min(to, duration));
                }
            } else {
                to = duration;
                emitting = false;
            }
        }
        cycleTime = to;
    }
    // A system that has run out its duration still counts as playing until its last particle dies.
    if (playing && !emitting && !main.loop && particles.empty()) playing = false;
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return main.simulationSpace == ParticleSimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    float s = p.size;
    // Simulate removes particles once age reaches lifetime, so the curve is read from 0 to just
    // under 1.
    if (sizeOverLifetime.enabled) s *= sizeOverLifetime.size.Evaluate(p.age / p.lifetime);
    return s;
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
    Color c = p.color;
    if (colorOverLifetime.enabled) c *= colorOverLifetime.color.Evaluate(p.age / p.lifetime);
    return c;
}

void ParticleSystem::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("main", main);
    f("emission", emission);
    f("shape", shape);
    f("colorOverLifetime", colorOverLifetime);
    f("sizeOverLifetime", sizeOverLifetime);
    f("texture", texture);
    f("sortingOrder", sortingOrder);
    f("randomSeed", randomSeed);
}

} // namespace Engine
