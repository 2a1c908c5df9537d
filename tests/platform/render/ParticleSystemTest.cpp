// Particle systems stepped with the fake clock: emission by rate and bursts, lifetimes, looping
// and the end of a one-shot system, the particle cap, Stop/Clear, simulation space, lifetime
// modules and the quality level's particle scale.
#include "RenderTestSupport.h"

#include "platform/render/ParticleSystem.h"

using namespace Engine;

namespace {

struct Particles : RenderTest::RenderWorld {
    // Steps of 0.25 s are exact in binary, so counts do not depend on rounding.
    static constexpr double DT = 0.25;
    ParticleSystem* Make(bool playOnAwake = false) {
        GameObject* go = GameObject::CreateDetached("Fx").release();
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = playOnAwake;
        ps->main.startLifetime = 1.0f;
        ps->main.startSpeed = 0.0f;
        ps->emission.rateOverTime = 0.0f;
        ps->randomSeed = 7;
        world->Attach(std::unique_ptr<GameObject>(go));
        return ps;
    }
};

TEST_F(Particles, RateEmitsPerSecondAndParticlesDieAtTheirLifetime) {
    ParticleSystem* ps = Make();
    ps->emission.rateOverTime = 8; // 2 per 0.25 s step
    ps->main.startLifetime = 1.0f;
    ps->Play();
    Frames(1, DT);
    EXPECT_EQ(ps->particleCount(), 2);
    Frames(3, DT);
    EXPECT_EQ(ps->particleCount(), 8);
    // From now on as many die as are born: the first two reach 1 s of age in the next step.
    Frames(4, DT);
    EXPECT_EQ(ps->particleCount(), 8);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    Frames(3, DT);
    EXPECT_EQ(ps->particleCount(), 2); // existing particles live out their lifetime
    Frames(1, DT);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, BurstsFireOncePerCycleWithTheirRepeats) {
    ParticleSystem* ps = Make();
    ps->main.duration = 1.0f;
    ps->main.loop = true;
    ps->main.startLifetime = 10.0f;
    ps->emission.bursts = {ParticleBurst{0.0f, 5, 1, 0.01f}, ParticleBurst{0.5f, 3, 2, 0.25f}};
    ps->Play();
    Frames(1, DT); // [0, 0.25): the burst at 0
    EXPECT_EQ(ps->particleCount(), 5);
    Frames(1, DT); // [0.25, 0.5)
    EXPECT_EQ(ps->particleCount(), 5);
    Frames(2, DT); // 0.5 and 0.75: the repeated burst
    EXPECT_EQ(ps->particleCount(), 11);
    Frames(1, DT); // the cycle wraps: the burst at 0 again
    EXPECT_EQ(ps->particleCount(), 16);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(Particles, OneShotStopsPlayingWhenItsLastParticleDies) {
    ParticleSystem* ps = Make();
    ps->main.duration = 0.5f;
    ps->main.loop = false;
    ps->main.startLifetime = 1.0f;
    ps->emission.bursts = {ParticleBurst{0.0f, 4, 1, 0.01f}};
    ps->Play();
    Frames(2, DT);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()); // still showing its particles
    Frames(3, DT);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    // Playing again restarts the cycle and its bursts.
    ps->Play();
    Frames(1, DT);
    EXPECT_EQ(ps->particleCount(), 4);
}

TEST_F(Particles, CapEmitClearAndPlayOnAwake) {
    ParticleSystem* ps = Make();
    ps->main.maxParticles = 10;
    ps->Emit(25);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_FALSE(ps->isPlaying()); // emitting by hand does not play the system
    Frames(1, DT);
    EXPECT_EQ(ps->particleCount(), 10); // but its particles live
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);

    // Deactivating stops and clears; reactivating a playOnAwake system plays it again.
    ps->main.playOnAwake = true;
    ps->emission.rateOverTime = 4;
    ps->gameObject()->SetActive(false);
    ps->gameObject()->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    Frames(1, DT);
    EXPECT_EQ(ps->particleCount(), 1);
    ps->gameObject()->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, WorldSpaceParticlesStayBehindLocalOnesFollow) {
    ParticleSystem* local = Make();
    ParticleSystem* worldSpace = Make();
    worldSpace->main.simulationSpace = ParticleSimulationSpace::World;
    for (ParticleSystem* ps : {local, worldSpace}) {
        ps->shape.enabled = false;
        ps->main.startSpeed = 2.0f; // along +Z
        ps->Emit(1);
        ps->transform()->SetPosition({10, 0, 0});
    }
    Frames(2, DT);
    Vector3 l = local->WorldPosition(local->Particles()[0]);
    Vector3 w = worldSpace->WorldPosition(worldSpace->Particles()[0]);
    EXPECT_NEAR(l.x, 10.0f, 1e-4f);
    EXPECT_NEAR(l.z, 1.0f, 1e-4f);
    EXPECT_NEAR(w.x, 0.0f, 1e-4f);
    EXPECT_NEAR(w.z, 1.0f, 1e-4f);
}

TEST_F(Particles, GravityShapeAndLifetimeModules) {
    ParticleSystem* ps = Make();
    ps->main.simulationSpace = ParticleSimulationSpace::World;
    ps->main.gravityModifier = 1.0f;
    ps->main.startLifetime = 2.0f;
    ps->main.startSize = 2.0f;
    ps->shape.shapeType = ParticleShapeType::Sphere;
    ps->shape.radius = 0.5f;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.keys = {GradientKey{0, {1, 1, 1, 1}}, GradientKey{1, {1, 0, 0, 0}}};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.size.keys = {CurveKey{0, 1}, CurveKey{1, 0}};
    ps->Emit(20);
    for (const Particle& p : ps->Particles()) EXPECT_LE(glm::length(p.position), 0.5f + 1e-4f);
    Frames(4, DT); // 1 s: half the life
    for (const Particle& p : ps->Particles()) {
        EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
        EXPECT_NEAR(ps->CurrentSize(p), 1.0f, 1e-4f);
        Color c = ps->CurrentColor(p);
        EXPECT_NEAR(c.g, 0.5f, 1e-4f);
        EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    }
}

TEST_F(Particles, LowQualityScalesParticlesDown) {
    ParticleSystem* ps = Make();
    ps->main.maxParticles = 100;
    ps->emission.rateOverTime = 40; // 10 per step at full quality
    ps->main.startLifetime = 100.0f;
    world->qualityLevel = 1; // the built-in "Low": a fifth of the particles
    world->qualityLevelChanged.Raise(1);
    EXPECT_EQ(ps->capacity(), 20);
    ps->Play();
    Frames(2, DT);
    EXPECT_EQ(ps->particleCount(), 4);
    Frames(20, DT);
    EXPECT_EQ(ps->particleCount(), 20);
}

TEST(ParticleModules, GradientAndCurveEvaluate) {
    ParticleGradient g;
    EXPECT_EQ(g.Evaluate(0.3f), Colors::White);
    g.keys = {GradientKey{0.25f, {0, 0, 0, 1}}, GradientKey{0.75f, {1, 1, 1, 0}}};
    EXPECT_EQ(g.Evaluate(0.0f), Color(0, 0, 0, 1));
    EXPECT_NEAR(g.Evaluate(0.5f).r, 0.5f, 1e-5f);
    EXPECT_EQ(g.Evaluate(1.0f), Color(1, 1, 1, 0));
    ParticleCurve c;
    EXPECT_EQ(c.Evaluate(0.5f), 1.0f);
    c.keys = {CurveKey{0, 0}, CurveKey{0.5f, 2}, CurveKey{1, 0}};
    EXPECT_NEAR(c.Evaluate(0.25f), 1.0f, 1e-5f);
    EXPECT_NEAR(c.Evaluate(0.75f), 1.0f, 1e-5f);
}

} // namespace
