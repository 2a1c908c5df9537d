// Camera shake: envelopes, offsets that decay to nothing, no drift under game movement,
// determinism and frame-rate independence.
#include "platform/core/CoreTestSupport.h"
#include "platform/shake/Shake.h"
#include "platform/shake/ShakeNoise.h"

#include <cmath>

using namespace Engine;

namespace {

// Samples each shape at the start, middle and end of a 2 s preset. The end is compared exactly,
// because a remainder there would make the shake stop with a visible snap.
TEST(ShakeEnvelope, DecayShapesReachZeroAtTheEnd) {
    ShakePreset p;
    p.duration = 2.0f;
    // Falls from 1 to e^-5, about 0.0067; subtracting that remainder and dividing by 1 minus it
    // makes the curve run from exactly 1 to exactly 0. Half way this gives (0.0821 - 0.0067) /
    // 0.9933, about 0.076.
    const float expDecay = (std::exp(-2.5f) - std::exp(-5.0f)) / (1.0f - std::exp(-5.0f));
    struct Case {
        ShakeDecay decay;
        float start, middle;
    } cases[] = {{ShakeDecay::None, 1, 1},        {ShakeDecay::Linear, 1, 0.5f}, {ShakeDecay::Quadratic, 1, 0.25f},
                 {ShakeDecay::Exponential, 1, expDecay}, {ShakeDecay::Smooth, 1, 0.5f}};
    for (const Case& c : cases) {
        p.decay = c.decay;
        EXPECT_NEAR(p.Envelope(0.0f), c.start, 1e-6f) << static_cast<int>(c.decay);
        EXPECT_NEAR(p.Envelope(1.0f), c.middle, 1e-6f) << static_cast<int>(c.decay);
        EXPECT_EQ(p.Envelope(2.0f), 0.0f);
        EXPECT_TRUE(p.IsFinished(2.0f));
    }
    p.decay = ShakeDecay::Linear;
    p.fadeIn = 0.5f;
    // Fade-in and decay multiply: at 0.25 s the fade is half done and the linear decay has lost
    // 0.25 / 2, so the result is 0.5 * 0.875 = 0.4375.
    EXPECT_NEAR(p.Envelope(0.25f), 0.5f * (1.0f - 0.125f), 1e-6f);
    p.duration = 0.0f;
    EXPECT_EQ(p.Envelope(100.0f), 1.0f) << "no duration: sustained";
    EXPECT_FALSE(p.IsFinished(100.0f));
}

TEST(ShakeNoise, IsSmoothBoundedAndZeroOnWholeNumbers) {
    float previous = ShakeNoise::Perlin(0.0);
    float peak = 0.0f;
    // Walks from 0 to 20 in steps of 0.001. A change of at most 0.01 per step limits the slope to
    // about 10 per unit, so a jump between two noise cells would show here.
    for (int i = 1; i <= 20000; ++i) {
        double x = i * 0.001;
        float v = ShakeNoise::Perlin(x);
        EXPECT_LE(std::fabs(v - previous), 0.01f) << x;
        peak = std::max(peak, std::fabs(v));
        previous = v;
    }
    EXPECT_LE(peak, 1.0f);
    // Without a lower limit, noise that returned 0 everywhere would pass the other checks.
    EXPECT_GT(peak, 0.3f);
    EXPECT_EQ(ShakeNoise::Perlin(12345.0), 0.0f);
}

struct Shake : EngineTest::WorldFixture {
    ShakePreset hit;
    Shaker* shaker = nullptr;
    Shake() {
        hit.positionAmplitude = {0.5f, 0.3f, 0.0f};
        hit.rotationAmplitude = {2.0f, 0.0f, 4.0f};
        hit.frequency = 12.0f;
        hit.duration = 0.5f;
        hit.decay = ShakeDecay::Linear;
        shaker = world->CreateGameObject("rig")->AddComponent<Shaker>();
    }
    Transform* rig() { return shaker->transform(); }
};

// Records what game code sees of its transform during Update.
class Watcher : public Component {
public:
    std::vector<Vector3> seen;

protected:
    void Update() override { seen.push_back(transform()->localPosition()); }
};

// Moves its object every frame, like a camera follow.
class Mover : public Component {
protected:
    void Update() override {
        Transform* t = transform();
        // Reads the position back and adds to it, so a shake offset still in the transform during
        // Update would be kept and build up as drift.
        t->SetLocalPosition(t->localPosition() + Vector3{1.0f, 0.0f, 0.5f} * world()->time.deltaTime);
        t->Rotate({0.0f, 30.0f * world()->time.deltaTime, 0.0f});
    }
};

TEST_F(Shake, OffsetsStayWithinTheEnvelopeAndDecayToNothing) {
    const Vector3 base{3.0f, 1.0f, -2.0f};
    const Quaternion baseRot = Rotation::Euler(10, 20, 0);
    rig()->SetLocalPositionAndRotation(base, baseRot);
    shaker->Shake(&hit);
    bool moved = false;
    for (int frame = 1; frame <= 30; ++frame) {
        Frames(1, 1.0 / 60.0);
        float t = frame / 60.0f;
        // The linear envelope falls with time, so sampling it 0.1 ms early gives a slightly higher
        // bound, which absorbs rounding in the summed frame times. At frame 15 it is 1 - 0.2499 /
        // 0.5 + 0.0001 = 0.5003.
        float bound = hit.Envelope(t - 1e-4f) + 1e-4f;
        const Vector3& off = shaker->positionOffset();
        EXPECT_LE(std::fabs(off.x), 0.5f * bound) << t;
        EXPECT_LE(std::fabs(off.y), 0.3f * bound) << t;
        EXPECT_EQ(off.z, 0.0f) << "an axis without amplitude stays still";
        EXPECT_LE(std::fabs(shaker->rotationOffset().z), 4.0f * bound) << t;
        moved = moved || VectorMath::Distance(rig()->localPosition(), base) > 0.05f;
    }
    EXPECT_TRUE(moved);
    // The 30 frames add up to the 0.5 s duration; one more makes sure rounding has not left the
    // shake a hair short of its end.
    Frames(1, 1.0 / 60.0);
    EXPECT_EQ(shaker->ActiveShakeCount(), 0);
    EXPECT_EQ(rig()->localPosition(), base) << "exactly where it was";
    EXPECT_EQ(rig()->localRotation(), baseRot);
}

TEST_F(Shake, PositionOffsetIsAlongTheObjectsOwnAxes) {
    hit.positionAmplitude = {0.5f, 0.0f, 0.0f};
    rig()->SetLocalRotation(Rotation::Euler(0, 90, 0)); // its right is the world's -Z
    shaker->Shake(&hit);
    // 7 frames are 7 / 60 * 12 = 1.4 noise periods; 5 frames would be exactly one, and the length
    // check below would fail.
    Frames(7, 1.0 / 60.0); // not a whole noise period (12 Hz), where the noise is 0
    Vector3 delta = rig()->localPosition();
    ASSERT_GT(glm::length(delta), 1e-3f);
    EXPECT_NEAR(delta.x, 0.0f, 1e-5f);
    EXPECT_NEAR(delta.y, 0.0f, 1e-5f);
    EXPECT_NEAR(delta.z, -shaker->positionOffset().x, 1e-5f);
}

TEST_F(Shake, GameCodeSeesAndMovesTheUnshakenTransform) {
    auto* watcher = rig()->gameObject()->AddComponent<Watcher>();
    rig()->gameObject()->AddComponent<Mover>();
    GameObject* twin = world->CreateGameObject("twin"); // the same motion without a shaker
    auto* twinWatcher = twin->AddComponent<Watcher>();
    twin->AddComponent<Mover>();
    hit.duration = 0.0f; // until stopped
    shaker->Shake(&hit);
    shaker->Shake(&hit, 0.5f);
    EXPECT_EQ(shaker->ActiveShakeCount(), 2);
    Frames(40, 1.0 / 60.0);
    EXPECT_NE(rig()->localPosition(), twin->transform->localPosition()) << "shaken while rendered";
    EXPECT_EQ(watcher->seen, twinWatcher->seen) << "Update never sees the shake";
    shaker->StopAll();
    // Both objects take the same 41st step here, so they can be compared exactly once the shake is
    // gone.
    Frames(1, 1.0 / 60.0);
    EXPECT_EQ(rig()->localPosition(), twin->transform->localPosition()) << "no drift after 40 shaken frames";
    EXPECT_EQ(rig()->localRotation(), twin->transform->localRotation());
}

TEST_F(Shake, SameShakeAtAnyFrameRateAndOnEveryRun) {
    // Builds a new world and clock per call, so that the runs share nothing but the preset.
    auto offsetAt = [&](double dt, int frames) {
        FakeClock c;
        World w(WorldOptions{&c, &c});
        auto* s = w.CreateGameObject("rig")->AddComponent<Shaker>();
        s->Shake(&hit);
        w.StepFrames(frames, dt, c);
        return s->positionOffset();
    };
    // 12 frames at 60 Hz and 6 at 30 Hz both end at 0.2 s, which is 2.4 noise periods and so not a
    // zero of the noise. Different step sizes sum with different rounding, hence the tolerance;
    // equal steps must match bit for bit.
    Vector3 at60 = offsetAt(1.0 / 60.0, 12);
    Vector3 at30 = offsetAt(1.0 / 30.0, 6);
    Vector3 again = offsetAt(1.0 / 60.0, 12);
    EXPECT_GT(glm::length(at60), 1e-3f);
    EXPECT_NEAR(at60.x, at30.x, 1e-4f);
    EXPECT_NEAR(at60.y, at30.y, 1e-4f);
    EXPECT_EQ(at60, again);
}

TEST_F(Shake, ScaledShakesFreezeWithTheGameAndUnscaledOnesGoOn) {
    ShakePreset ui;
    ui.duration = hit.duration;
    ui.useUnscaledTime = true;
    Shaker* other = world->CreateGameObject("ui")->AddComponent<Shaker>();
    shaker->Shake(&hit);
    other->Shake(&ui);
    Frames(6, 1.0 / 60.0);
    Vector3 frozen = shaker->positionOffset();
    world->time.timeScale = 0.0f;
    // A full second of real time, twice the 0.5 s duration, while scaled time stands still at 0.1
    // s.
    Frames(60, 1.0 / 60.0);
    EXPECT_EQ(shaker->positionOffset(), frozen);
    EXPECT_EQ(shaker->ActiveShakeCount(), 1);
    EXPECT_EQ(other->ActiveShakeCount(), 0) << "the unscaled shake ran out during the pause";
    EXPECT_EQ(other->transform()->localPosition(), Vector3(0.0f));
}

TEST_F(Shake, DisablingTakesTheOffsetOffAtOnce) {
    rig()->SetLocalPosition({1, 2, 3});
    shaker->Shake(&hit);
    Frames(7, 1.0 / 60.0);
    ASSERT_NE(rig()->localPosition(), Vector3(1, 2, 3));
    shaker->SetEnabled(false);
    // Checked before another frame runs, so disabling has to restore the transform itself; the
    // frames after it show that the offset is not put back.
    EXPECT_EQ(rig()->localPosition(), Vector3(1, 2, 3));
    Frames(5, 1.0 / 60.0);
    EXPECT_EQ(rig()->localPosition(), Vector3(1, 2, 3));

    LogCapture log;
    EXPECT_EQ(shaker->Shake(nullptr), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "without a shake preset"));
}

} // namespace
