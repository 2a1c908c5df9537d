// Mixer groups, exposed parameters and what a routed source hears.
#include "AudioTestSupport.h"

using namespace Engine;
using namespace AudioTest;

namespace {

// Checks the decibel conversion first, then a small mixer with Music and Effects groups under
// Master. Group settings are tested directly through the chain gain and cutoff, and again through
// exposed parameters by looking at what the null backend's voices receive after a frame. Only
// Music is exposed, so Effects shows whether a change leaks to a neighbouring group.
TEST(Decibels, MapToLinearGains) {
    struct Case {
        float db, gain;
    } cases[] = {{0.0f, 1.0f},     {-6.0206f, 0.5f}, {-20.0f, 0.1f},  {-40.0f, 0.01f},
                 {-79.9f, 1.0116e-4f}, {-80.0f, 0.0f},   {-120.0f, 0.0f}, {6.0206f, 2.0f}, {35.0f, 10.0f}};
    // The gain is 10^(dB / 20), so -20 dB gives 0.1. From -80 dB down it is exactly 0, although
    // -79.9 dB is still audible, and above 20 dB it stays at 10, as the 35 dB case shows.
    for (const Case& c : cases) {
        EXPECT_NEAR(Decibels::ToGain(c.db), c.gain, c.gain * 1e-4f + 1e-7f) << c.db << " dB";
        // Only values that were not cut off can be turned back: a gain of 0 no longer tells -80
        // from -120, and 10 comes from 35 dB as well as from 20.
        if (c.gain > 0.0f && c.db <= Decibels::MAX) {
            EXPECT_NEAR(Decibels::FromGain(c.gain), c.db, 1e-3f) << c.gain;
        }
    }
    EXPECT_EQ(Decibels::FromGain(0.0f), Decibels::SILENT);
}

// The groups are created by member initialisers that use the mixer, and the last two also use
// master, so the declaration order must stay as it is.
struct Mixer : AudioFixture {
    AudioMixer mixer;
    AudioMixerGroup* master = mixer.CreateGroup("Master");
    AudioMixerGroup* music = mixer.CreateGroup("Music", master);
    AudioMixerGroup* effects = mixer.CreateGroup("Effects", master);
    Mixer() {
        mixer.SetName("Main");
        mixer.Expose("MusicVol", music, MixerParameterTarget::Volume);
        mixer.Expose("MuffleFreq", music, MixerParameterTarget::LowPassCutoff);
    }
    // Looks the voice up by clip, so sources that are to be told apart need different clips.
    const NullAudioBackend::Voice* VoiceOf(AudioClip* c) { return Null().FindPlaying(c); }
};

TEST_F(Mixer, GroupChainsMultiplyGainsAndTakeTheLowestCutoff) {
    master->volume = -6.0206f;
    music->volume = -6.0206f;
    master->lowPassCutoff = 8000.0f;
    // -6.0206 dB halves the signal. Music passes through two such groups, 0.5 * 0.5 = 0.25, and
    // Effects only through Master.
    EXPECT_NEAR(music->ChainGain(), 0.25f, 1e-4f);
    EXPECT_NEAR(effects->ChainGain(), 0.5f, 1e-4f);
    EXPECT_EQ(music->ChainCutoff(), 8000.0f);
    music->lowPassCutoff = 500.0f;
    EXPECT_EQ(music->ChainCutoff(), 500.0f);
    EXPECT_EQ(effects->ChainCutoff(), 8000.0f);
    EXPECT_EQ(mixer.master(), master);
    EXPECT_EQ(mixer.FindGroup("Effects"), effects);
    EXPECT_EQ(mixer.FindGroup("Voices"), nullptr);

    music->parent = music; // a cycle in bad content must not hang
    // Each visit to the group halves the gain, so about 20 visits bring it below 1e-6.
    EXPECT_LT(music->ChainGain(), 1e-6f) << "the walk stops after a bounded number of groups";
    EXPECT_EQ(music->ChainCutoff(), 500.0f);
}

TEST_F(Mixer, ExposedParametersDriveTheRoutedSources) {
    AudioClip* song = Clip("song", 10.0f);
    AudioClip* hit = Clip("hit", 10.0f);
    AudioSource* musicSource = Source("music", song);
    AudioSource* hitSource = Source("hit", hit);
    musicSource->outputAudioMixerGroup = music;
    hitSource->outputAudioMixerGroup = effects;
    musicSource->volume = 0.8f;
    musicSource->Play();
    hitSource->Play();
    Tenths(1);
    EXPECT_FLOAT_EQ(VoiceOf(song)->params.gain, 0.8f);
    EXPECT_GE(VoiceOf(song)->params.lowPassCutoff, Decibels::OPEN_CUTOFF) << "open by default";

    EXPECT_TRUE(mixer.SetFloat("MusicVol", -20.0f));
    EXPECT_TRUE(mixer.SetFloat("MuffleFreq", 150.0f));
    Tenths(1);
    // The source's volume of 0.8 times the group's 0.1 at -20 dB.
    EXPECT_NEAR(VoiceOf(song)->params.gain, 0.08f, 1e-5f);
    EXPECT_EQ(VoiceOf(song)->params.lowPassCutoff, 150.0f);
    EXPECT_FLOAT_EQ(VoiceOf(hit)->params.gain, 1.0f) << "effects are not muffled with the music";
    EXPECT_GE(VoiceOf(hit)->params.lowPassCutoff, Decibels::OPEN_CUTOFF);

    float value = 0.0f;
    EXPECT_TRUE(mixer.GetFloat("MusicVol", value));
    EXPECT_EQ(value, -20.0f);
    EXPECT_TRUE(mixer.SetFloat("MusicVol", -80.0f));
    EXPECT_TRUE(mixer.SetFloat("MuffleFreq", 22000.0f));
    Tenths(1);
    EXPECT_EQ(VoiceOf(song)->params.gain, 0.0f) << "-80 dB is silent";
    EXPECT_TRUE(musicSource->isPlaying()) << "a silent group does not stop its sources";
    EXPECT_GE(VoiceOf(song)->params.lowPassCutoff, Decibels::OPEN_CUTOFF) << "22000 Hz is open";

    EXPECT_TRUE(mixer.ClearFloat("MusicVol"));
    EXPECT_TRUE(mixer.GetFloat("MusicVol", value));
    EXPECT_EQ(value, 0.0f) << "back to the authored volume";
}

TEST_F(Mixer, UnknownParametersFailWithOneWarning) {
    LogCapture log;
    // An arbitrary start value, which shows that a failed GetFloat leaves its output untouched.
    float value = 3.0f;
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", 0.0f));
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", -10.0f)); // tweens call it every frame
    EXPECT_FALSE(mixer.GetFloat("MusicVolume", value));
    EXPECT_EQ(value, 3.0f);
    // Three failed calls with the same name, reading and writing alike, share one warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("\"MusicVolume\""));
    // An excessive value is clamped to the maximum and the call still succeeds.
    EXPECT_TRUE(mixer.SetFloat("MusicVol", 100.0f));
    EXPECT_EQ(music->volume, Decibels::MAX) << "volumes are kept within -80..20 dB";
}

} // namespace
