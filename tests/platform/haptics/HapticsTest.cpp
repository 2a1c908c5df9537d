// Haptic presets, their timing and the global switch, on the recording null backend.
#include "platform/core/CoreTestSupport.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/null/NullHapticsBackend.h"

using namespace Engine;

namespace {

struct HapticsFixture : EngineTest::WorldFixture {
    Haptics* haptics = &world->Module<Haptics>();
    // The cast is unchecked, so it holds only while the fixture's world runs on the null backend.
    NullHapticsBackend& Null() { return static_cast<NullHapticsBackend&>(haptics->Backend()); }
};

TEST_F(HapticsFixture, PresetsRumbleTheirPattern) {
    haptics->PlayPreset(HapticPatterns::HeavyImpact);
    ASSERT_EQ(Null().presets, std::vector<HapticPatterns>{HapticPatterns::HeavyImpact});
    ASSERT_EQ(Null().rumbles.size(), 1u);
    const HapticPulse& heavy = DefaultHapticPattern(HapticPatterns::HeavyImpact).pulses[0];
    EXPECT_EQ(Null().rumbles[0].lowFrequency, heavy.lowFrequency);
    EXPECT_EQ(Null().rumbles[0].seconds, heavy.duration);
    EXPECT_GT(heavy.lowFrequency, DefaultHapticPattern(HapticPatterns::LightImpact).pulses[0].lowFrequency)
        << "heavy is stronger than light";
    // Walks the whole enum by number, so a preset without at least one pulse fails with its index.
    for (int i = 0; i < HAPTIC_PRESET_COUNT; ++i)
        EXPECT_FALSE(DefaultHapticPattern(static_cast<HapticPatterns>(i)).pulses.empty()) << i;
}

TEST_F(HapticsFixture, LaterPulsesFollowOnRealTime) {
    world->time.timeScale = 0.0f; // feedback still plays while the game is paused
    haptics->PlayPreset(HapticPatterns::Failure);
    // The first pulse is sent inside PlayPreset itself, before any frame is stepped.
    EXPECT_EQ(Null().rumbles.size(), 1u);
    EXPECT_TRUE(haptics->IsPlaying());
    Frames(4, 0.02); // 0.08 s
    EXPECT_EQ(Null().rumbles.size(), 1u);
    Frames(1, 0.02);
    EXPECT_EQ(Null().rumbles.size(), 2u) << "second pulse at 0.1 s";
    // Ten frames of 0.02 s have now passed, 0.2 s in total. The third pulse has gone out by then,
    // and with nothing left waiting IsPlaying turns false.
    Frames(5, 0.02);
    EXPECT_EQ(Null().rumbles.size(), 3u);
    EXPECT_FALSE(haptics->IsPlaying());
}

TEST_F(HapticsFixture, SwitchedOffPlaysNothingAndCutsWhatPlays) {
    haptics->PlayPreset(HapticPatterns::Success);
    haptics->SetHapticsActive(false);
    EXPECT_FALSE(haptics->hapticsActive());
    EXPECT_EQ(Null().stops, 1) << "the running pattern is stopped";
    // Presets requested while switched off are dropped rather than queued: neither the preset list
    // nor the rumble list grows.
    haptics->PlayPreset(HapticPatterns::HeavyImpact);
    haptics->PlayPreset(HapticPatterns::MediumImpact);
    // Steps 0.4 s, long enough for a leftover pulse of Success to show up if the switch had not
    // discarded it.
    Frames(20, 0.02);
    EXPECT_EQ(Null().presets.size(), 1u) << "only the preset played before the switch";
    EXPECT_EQ(Null().rumbles.size(), 1u) << "the second pulse of Success never came";

    haptics->SetHapticsActive(true);
    haptics->PlayPreset(HapticPatterns::MediumImpact);
    // One rumble from Success plus this new one makes two, so switching back on replays nothing
    // from the silent period.
    EXPECT_EQ(Null().rumbles.size(), 2u);
}

TEST_F(HapticsFixture, ANewPresetReplacesWaitingPulsesAndContentCanRedefinePresets) {
    haptics->PlayPreset(HapticPatterns::Warning);
    haptics->PlayPreset(HapticPatterns::Selection);
    // After 0.4 s there are two rumbles: the first pulse of Warning and the single one of
    // Selection.
    Frames(20, 0.02);
    EXPECT_EQ(Null().rumbles.size(), 2u) << "Warning's second pulse was dropped";

    HapticPatternSet set;
    // The second and third numbers come back below as 0.5 seconds and a low frequency of 1.0,
    // which shows that the set replaced the built-in Selection pattern.
    set.patterns.push_back({HapticPatterns::Selection, HapticPattern{{{0.0f, 0.5f, 1.0f, 0.0f}}}});
    haptics->ApplyPatternSet(set);
    haptics->PlayPreset(HapticPatterns::Selection);
    EXPECT_EQ(Null().rumbles.back().seconds, 0.5f);
    EXPECT_EQ(Null().rumbles.back().lowFrequency, 1.0f);
}

TEST(HapticsInstall, GamepadBackendNeverFailsTheGame) {
    FakeClock clock;
    World world(WorldOptions{&clock, &clock});
    LogCapture log;
    Haptics& haptics = Haptics::Install(world, HapticsBackendKind::Gamepad);
    EXPECT_EQ(world.GetModule<Haptics>(), &haptics);
    std::string name = haptics.Backend().Name();
    // Which backend ends up installed depends on the machine, so both names are accepted.
    EXPECT_TRUE(name == "SDL gamepad" || name == "null") << name;
    haptics.PlayPreset(HapticPatterns::HeavyImpact); // without a pad: nothing happens
    world.StepFrames(3, 0.02, clock);
    // The capture starts before Install, so the sum covers installing, playing and three frames. A
    // missing gamepad must not produce even a warning.
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}

} // namespace
