// Roll-off, spatial blend, direction and doppler as the device is told them.
#include "AudioTestSupport.h"

using namespace Engine;
using namespace AudioTest;

namespace {

TEST(Rolloff, GainsAtKnownDistances) {
    // An empty curve selects the default one. The points of a custom curve are distance over
    // maximum and gain, joined by straight lines: 2.5 of 10 is 0.25, halfway between 1.0 and 0.2,
    // which gives 0.6.
    const std::vector<Vector2> none;
    const std::vector<Vector2> curve{{0.0f, 1.0f}, {0.5f, 0.2f}, {1.0f, 0.0f}};
    // Logarithmic gain is minimum over distance, so 2 / 20 = 0.1. It stays at 1 inside the minimum
    // and stops falling at the maximum, where 1 / 500 = 0.002. Linear runs from 1 at the minimum
    // to 0 at the maximum: (11 - 6) / (11 - 1) = 0.5.
    struct Case {
        AudioRolloffMode mode;
        float distance, minD, maxD;
        const std::vector<Vector2>* curve;
        float gain;
    } cases[] = {
        {AudioRolloffMode::Logarithmic, 0.5f, 1, 500, &none, 1.0f},
        {AudioRolloffMode::Logarithmic, 2.0f, 1, 500, &none, 0.5f},
        {AudioRolloffMode::Logarithmic, 10.0f, 1, 500, &none, 0.1f},
        {AudioRolloffMode::Logarithmic, 20.0f, 2, 500, &none, 0.1f},
        {AudioRolloffMode::Logarithmic, 1000.0f, 1, 500, &none, 0.002f}, // held beyond max
        {AudioRolloffMode::Linear, 1.0f, 1, 11, &none, 1.0f},
        {AudioRolloffMode::Linear, 6.0f, 1, 11, &none, 0.5f},
        {AudioRolloffMode::Linear, 11.0f, 1, 11, &none, 0.0f},
        {AudioRolloffMode::Linear, 50.0f, 1, 11, &none, 0.0f},
        {AudioRolloffMode::Custom, 0.0f, 1, 10, &none, 1.0f}, // default curve: 1 at 0, 0 at max
        {AudioRolloffMode::Custom, 5.0f, 1, 10, &none, 0.5f},
        {AudioRolloffMode::Custom, 25.0f, 1, 10, &none, 0.0f},
        {AudioRolloffMode::Custom, 2.5f, 1, 10, &curve, 0.6f},
        {AudioRolloffMode::Custom, 7.5f, 1, 10, &curve, 0.1f},
        {AudioRolloffMode::Custom, 30.0f, 1, 10, &curve, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AudioSpatial::RolloffGain(c.mode, c.distance, c.minD, c.maxD, *c.curve), c.gain, 1e-5f)
            << static_cast<int>(c.mode) << " at " << c.distance;
    // The blend moves from full level to the roll-off gain, so 0.5 with a gain of 0.2 gives 0.5 +
    // 0.5 * 0.2 = 0.6.
    EXPECT_FLOAT_EQ(AudioSpatial::BlendGain(0.0f, 0.1f), 1.0f);
    EXPECT_FLOAT_EQ(AudioSpatial::BlendGain(0.5f, 0.2f), 0.6f);
    EXPECT_FLOAT_EQ(AudioSpatial::BlendGain(1.0f, 0.2f), 0.2f);
}

TEST(Doppler, ApproachRaisesAndRecessionLowersThePitch) {
    // Points from the listener to the source, so a source velocity along -x is an approach. The
    // source's velocity comes before the listener's in the calls below, and the two enter the
    // formula differently: one divides, the other multiplies.
    const Vector3 toSource{10, 0, 0};
    const float c = AudioSpatial::SPEED_OF_SOUND;
    EXPECT_NEAR(AudioSpatial::DopplerFactor(toSource, {-10, 0, 0}, {0, 0, 0}, 1.0f), c / (c - 10.0f), 1e-5f);
    EXPECT_NEAR(AudioSpatial::DopplerFactor(toSource, {10, 0, 0}, {0, 0, 0}, 1.0f), c / (c + 10.0f), 1e-5f);
    EXPECT_NEAR(AudioSpatial::DopplerFactor(toSource, {0, 0, 0}, {10, 0, 0}, 1.0f), (c + 10.0f) / c, 1e-5f);
    EXPECT_NEAR(AudioSpatial::DopplerFactor(toSource, {0, 0, 10}, {0, 0, 0}, 1.0f), 1.0f, 1e-6f) << "passing across";
    EXPECT_EQ(AudioSpatial::DopplerFactor(toSource, {-100, 0, 0}, {0, 0, 0}, 0.0f), 1.0f);
    // Far beyond the speed of sound c - v turns negative, and the plain formula would give a
    // meaningless pitch. The factor has to stay at 4 or below whatever the speed.
    EXPECT_LE(AudioSpatial::DopplerFactor(toSource, {-1e6f, 0, 0}, {0, 0, 0}, 5.0f), 4.0f) << "bounded";
}

// Puts one listener in the world and plays a looping 30 s clip from wherever a test wants it.
// Tests change the scene, step the time, and then read what the device was told.
struct Spatial : AudioFixture {
    AudioListener* listener = nullptr;
    AudioClip* clip = Clip("engine", 30.0f);
    Spatial() { listener = world->CreateGameObject("camera")->AddComponent<AudioListener>(); }
    // Position and blend are set before Play, so the voice doesn't start out as a 2D sound or in
    // the wrong place. Looping keeps it playing however far a test steps.
    AudioSource* At(const Vector3& position) {
        AudioSource* s = Source("source", clip);
        s->transform()->SetPosition(position);
        s->spatialBlend = 1.0f;
        s->loop = true;
        s->Play();
        return s;
    }
    // Looks the voice up by clip and dereferences it unchecked, so the source must be playing and
    // a frame must have passed since the last change.
    const AudioVoiceParams& Params() { return Null().FindPlaying(clip)->params; }
};

TEST_F(Spatial, DistanceAndDirectionComeFromTheListener) {
    AudioSource* s = At({0, 0, 10});
    Tenths(1);
    EXPECT_NEAR(s->audibleGain(), 0.1f, 1e-5f) << "logarithmic, min distance 1";
    EXPECT_NEAR(Params().direction.z, 1.0f, 1e-5f) << "straight ahead";

    s->transform()->SetPosition({10, 0, 0});
    Tenths(1);
    EXPECT_NEAR(Params().direction.x, 1.0f, 1e-5f) << "on the right";
    listener->transform()->SetEulerAngles({0, 180, 0});
    Tenths(1);
    EXPECT_NEAR(Params().direction.x, -1.0f, 1e-5f) << "on the left once the listener turns round";
    // The source is still at (10, 0, 0), so the listener is now 8 away and the gain is 1 / 8.
    listener->transform()->SetPosition({10, 0, 8});
    Tenths(1);
    EXPECT_NEAR(s->audibleGain(), 1.0f / 8.0f, 1e-5f);

    s->spread = 90.0f;
    s->spatialBlend = 0.5f;
    Tenths(1);
    // Half the level ignores distance and half follows it: 0.5 + 0.5 / 8 = 0.5625. The direction
    // shrinks from length 1 to 0.25, half for the blend and half again for the 90 degree spread.
    EXPECT_NEAR(s->audibleGain(), 0.5f + 0.5f / 8.0f, 1e-5f) << "half 2D, half 3D";
    EXPECT_NEAR(glm::length(Params().direction), 0.25f, 1e-5f) << "blend and spread both widen it";
}

TEST_F(Spatial, TwoDimensionalSourcesIgnoreDistanceAndPanByPanStereo) {
    AudioSource* s = At({0, 0, 100});
    // At a distance of 100 a 3D source would be down to 0.01, so a gain of 1 shows that distance
    // has dropped out. The pan then supplies the sideways direction.
    s->spatialBlend = 0.0f;
    s->panStereo = -0.5f;
    Tenths(1);
    EXPECT_FLOAT_EQ(s->audibleGain(), 1.0f);
    EXPECT_NEAR(Params().direction.x, -0.5f, 1e-6f);
    EXPECT_EQ(Params().direction.z, 0.0f);
}

TEST_F(Spatial, MovingSourceShiftsThePitch) {
    AudioSource* s = At({0, 0, 50});
    s->pitch = 1.5f;
    Tenths(1);
    // Speed comes from the change of position between frames, so the first frame after the start
    // has nothing to compare and must leave the pitch alone.
    EXPECT_FLOAT_EQ(s->effectivePitch(), 1.5f) << "no movement yet";
    for (int i = 0; i < 3; ++i) {
        s->transform()->SetPosition(s->transform()->position() - Vector3{0, 0, 1}); // 10 m/s towards
        Tenths(1);
    }
    const float c = AudioSpatial::SPEED_OF_SOUND;
    EXPECT_NEAR(s->effectivePitch(), 1.5f * c / (c - 10.0f), 1e-3f);
    EXPECT_NEAR(Params().pitch, s->effectivePitch(), 1e-6f);
    // The source goes on moving at the same speed, so only the doppler level can account for the
    // return to 1.5.
    s->dopplerLevel = 0.0f;
    s->transform()->SetPosition(s->transform()->position() - Vector3{0, 0, 1});
    Tenths(1);
    EXPECT_FLOAT_EQ(s->effectivePitch(), 1.5f);
}

TEST_F(Spatial, MostRecentListenerHearsAndASecondOneIsReported) {
    AudioSource* s = At({0, 0, 4});
    // The warning is raised when the second listener is added, before a frame runs, so the capture
    // has to exist first.
    LogCapture log;
    auto* second = world->CreateGameObject("second camera")->AddComponent<AudioListener>();
    second->transform()->SetPosition({0, 0, 2});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "There are 2 audio listeners in the scene"));
    Tenths(1);
    // The source is 2 from the new listener and 4 from the first, so the gain tells which one
    // hears: 1 / 2 here, and 1 / 4 once the second is switched off.
    EXPECT_NEAR(s->audibleGain(), 0.5f, 1e-5f);
    EXPECT_EQ(audio->activeListener(), second);
    second->gameObject()->SetActive(false);
    Tenths(1);
    EXPECT_NEAR(s->audibleGain(), 0.25f, 1e-5f);
}

} // namespace
