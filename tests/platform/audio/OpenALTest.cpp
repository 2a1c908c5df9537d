// The OpenAL backend on OpenAL Soft's null output (no sound card needed), and the fallback to
// the null backend when no device can be opened.
#include "AudioTestSupport.h"
#include "JsonFields.h"
#include "RecipeExamples.h"

#include "platform/audio/openal/OpenALBackend.h"

#include <cstdlib>

using namespace Engine;
using namespace AudioTest;

namespace {

// Runs the audio world on the real OpenAL backend with a driver that makes no sound, and on the
// silent fallback used when a device cannot be opened. The fixture loads the "clang" recipe that
// both tests turn into a clip. Each test starts its log capture before Install, so the lines
// written while the backend is chosen are counted, then plays a source and steps frames past the
// clip's end.
struct OpenAL : EngineTest::WorldFixture {
    SoundRecipe recipe;
    OpenAL() {
        // Has to be set before Install opens a device. The last argument replaces a value already
        // in the environment.
        setenv("ALSOFT_DRIVERS", "null", 1); // what CI sets: a device that mixes into nothing
        // Held in a named variable because JsonLoad keeps a pointer to it while the fields are
        // read.
        Json clang = Json::parse(EXAMPLE_RECIPES)["clang"];
        JsonLoad load(clang);
        recipe.Fields(load);
    }
};

TEST_F(OpenAL, PlaysOnTheNullDriverOrFallsBackWithOneLine) {
    LogCapture log;
    AudioWorldOptions options;
    options.backend = AudioBackendKind::OpenAL;
    AudioWorld& audio = AudioWorld::Install(*world, options);
    EXPECT_EQ(world->GetModule<AudioWorld>(), &audio);
    // A machine without OpenAL is a valid outcome: one Info line, no warning or error, and the
    // rest of the test is skipped.
    if (!audio.HasSound()) {
        // No OpenAL device at all on this machine: the world carries on silently.
        EXPECT_STREQ(audio.BackendName(), "null");
        EXPECT_EQ(log.Count(LogLevel::Info), 1);
        EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
        GTEST_SKIP() << "OpenAL could not open even its null driver here";
    }
    EXPECT_STREQ(audio.BackendName(), "OpenAL");
    OpenALBackendInfo info;
    ASSERT_TRUE(DescribeOpenALBackend(audio.Backend(), info));
    EXPECT_EQ(info.sampleRate, 48000);
    // 48000 / 512 = 93.75, rounded to 94. With 256 frames, as set further down, it is 187.5,
    // rounded to 188.
    EXPECT_EQ(info.refreshRate, 94) << "48000 Hz in periods of 512 frames";
    EXPECT_TRUE(info.lowPassFilters) << "OpenAL Soft has EFX";

    auto clip = AudioClip::FromRecipe("clang", recipe);
    AudioMixer mixer;
    AudioMixerGroup* music = mixer.CreateGroup("Music");
    mixer.Expose("MuffleFreq", music, MixerParameterTarget::LowPassCutoff);
    auto* source = world->CreateGameObject("source")->AddComponent<AudioSource>();
    source->outputAudioMixerGroup = music;
    source->SetClip(clip.get());
    source->Play();
    Frames(1, 0.02);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded) << "a real device needs the samples";
    EXPECT_TRUE(audio.IsDevicePlaying(*source));
    // Changing the filter under a playing source must not interrupt it.
    mixer.SetFloat("MuffleFreq", 150.0f);
    Frames(1, 0.02);
    EXPECT_TRUE(audio.IsDevicePlaying(*source));

    AudioConfiguration config = audio.GetConfiguration();
    config.dspBufferSize = 256;
    ASSERT_TRUE(audio.Reset(config));
    // The info is filled in by the call, so it has to be asked for again to see the new buffer
    // size.
    ASSERT_TRUE(DescribeOpenALBackend(audio.Backend(), info));
    EXPECT_EQ(info.refreshRate, 188);
    Frames(1, 0.02);
    EXPECT_TRUE(audio.IsDevicePlaying(*source)) << "a reset does not cut the sound";

    // 40 frames of 0.02 s and the three before them make 0.86 s, just past the 0.8 s clip.
    Frames(40, 0.02);
    EXPECT_FALSE(source->isPlaying()) << "0.8 s clip, 0.86 s later";
    EXPECT_FALSE(audio.IsDevicePlaying(*source));
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}

TEST_F(OpenAL, AnUnknownDeviceFallsBackToSilenceAndTheGameGoesOn) {
    LogCapture log;
    AudioWorldOptions options;
    options.deviceName = "No Such Sound Card";
    AudioWorld& audio = AudioWorld::Install(*world, options);
    EXPECT_STREQ(audio.BackendName(), "null");
    ASSERT_EQ(log.Count(LogLevel::Info), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "could not open the sound device 'No Such Sound Card'"));
    // The Info line is the whole log, so the fallback adds no warning or error of its own.
    EXPECT_EQ(log.Entries().size(), 1u);

    auto clip = AudioClip::FromRecipe("clang", recipe);
    auto* source = world->CreateGameObject("source")->AddComponent<AudioSource>();
    source->SetClip(clip.get());
    source->Play();
    // Time advances without samples: 0.5 s here leaves the 0.8 s clip running, and the next 0.5 s
    // takes it past its end.
    Frames(10, 0.05);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded) << "silence needs no samples";
    Frames(10, 0.05);
    EXPECT_FALSE(source->isPlaying());
}

} // namespace
