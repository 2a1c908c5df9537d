// Playback state of sources on the null backend, stepped with a fake clock.
#include "AudioTestSupport.h"

using namespace Engine;
using namespace AudioTest;

namespace {

// Steps sources in frames of 0.1 s and compares two views of playback: the source's own time and
// state, and the voices the null backend holds. Play, Stop and Pause show on the source at once,
// whereas the backend is looked at after a frame has passed the change on. Clips run at 1000
// samples per second, so a startOffset reads as milliseconds. Voices start after the frame's
// advance, which is why the offsets include the 100 of the current frame.
struct Playback : AudioFixture {};

TEST_F(Playback, NonLoopingClipStopsInTheFirstFramePastItsEnd) {
    AudioSource* s = Source("s", Clip("one second", 1.0f));
    s->Play();
    EXPECT_TRUE(s->isPlaying()) << "playing at once, before any frame";
    Tenths(9);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.9f, 1e-4f);
    EXPECT_EQ(s->timeSamples(), 900);
    EXPECT_EQ(Null().PlayingCount(), 1);
    // The tenth frame brings the time to the clip's full length, and reaching the end is enough to
    // stop.
    Tenths(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f) << "a finished source is back at the start";
    EXPECT_EQ(Null().PlayingCount(), 0) << "its voice was given back";
}

TEST_F(Playback, KeepsPlayingWhileTheTimeScaleIsZeroButNotWhilePaused) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    world->time.timeScale = 0.0f;
    s->Play();
    Tenths(5);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f) << "audio runs on real time";

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // Two seconds are longer than the whole clip, so a clock that ran on during the pause would
    // have ended it.
    Tenths(20);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    // A paused source keeps its voice, which is marked paused and not given back.
    ASSERT_EQ(Null().Voices().size(), 1u);
    EXPECT_TRUE(Null().Voices()[0].params.paused);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Tenths(5);
    EXPECT_FALSE(s->isPlaying()) << "the remaining half second played after UnPause";
}

TEST_F(Playback, PlayDelayedCountsAsPlayingAndStartsLater) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    s->PlayDelayed(0.25f);
    Tenths(2);
    EXPECT_TRUE(s->isPlaying()) << "a scheduled source is taken";
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(Null().PlayingCount(), 0) << "nothing sounds during the delay";
    // The third frame crosses the 0.25 s delay and the rest of it counts for the clip: 0.3 - 0.25
    // = 0.05.
    Tenths(1);
    EXPECT_NEAR(s->time(), 0.05f, 1e-4f) << "the clip started 0.25 s after the call";
    EXPECT_EQ(Null().PlayingCount(), 1);
    // The clip itself is at 1.2 - 0.25 = 0.95 s here, and the next frame takes it past its end.
    Tenths(9); // 1.2 s after the call
    EXPECT_TRUE(s->isPlaying());
    Tenths(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Playback, LoopingWrapsAndPlayRestarts) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    s->loop = true;
    s->Play();
    // 2.5 s of a 1 s loop wrap to 0.5.
    Tenths(25);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    EXPECT_TRUE(Null().Voices()[0].params.loop);

    s->Play();
    EXPECT_EQ(s->time(), 0.0f) << "Play on a playing source restarts it";
    Tenths(1);
    EXPECT_EQ(Null().Voices()[0].startOffset, 100) << "the device voice was started again";
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(Playback, TimeSetWhileStoppedIsWherePlayStarts) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    // A time set while stopped is kept by the next Play, unlike Play on a source already playing,
    // which goes back to 0. Three frames from 0.6 give 0.9.
    s->SetTime(0.6f);
    EXPECT_NEAR(s->time(), 0.6f, 1e-4f);
    s->Play();
    Tenths(3);
    EXPECT_NEAR(s->time(), 0.9f, 1e-3f);
    s->SetTime(0.2f); // a seek while playing reaches the device
    Tenths(1);
    EXPECT_NEAR(s->time(), 0.3f, 1e-3f);
    // The seek to 0.2 s plus one frame of 0.1 s makes 300 samples.
    EXPECT_EQ(Null().Voices()[0].startOffset, 300) << "seeks reach the device after the frame's advance";
}

TEST_F(Playback, PitchSetsTheRate) {
    AudioSource* s = Source("s", Clip("c", 1.0f));
    s->pitch = 2.0f;
    s->Play();
    // Four frames at double rate cover 0.8 s of the clip, and the fifth reaches its end.
    Tenths(4);
    EXPECT_NEAR(s->time(), 0.8f, 1e-3f);
    Tenths(1);
    EXPECT_FALSE(s->isPlaying()) << "twice as fast: over in half a second";
}

TEST_F(Playback, OneShotsLayerOnTheSourceAndEndWithStop) {
    AudioClip* shortClip = Clip("short", 0.3f);
    AudioClip* longClip = Clip("long", 1.0f);
    // No clip is set on the source, since one-shots bring their own.
    AudioSource* s = Source("s");
    s->volume = 0.5f;
    s->PlayOneShot(shortClip, 0.5f);
    s->PlayOneShot(longClip);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f) << "one-shots have no time of their own";
    Tenths(1);
    ASSERT_EQ(Null().PlayingCount(), 2);
    // The source's volume times the one-shot's own scale: 0.5 * 0.5 = 0.25. Without a scale the
    // source's 0.5 is left as it is.
    EXPECT_FLOAT_EQ(Null().FindPlaying(shortClip)->params.gain, 0.25f);
    EXPECT_FLOAT_EQ(Null().FindPlaying(longClip)->params.gain, 0.5f);
    // Three frames in all end the 0.3 s clip, while the long one keeps the source playing.
    Tenths(2);
    EXPECT_EQ(Null().FindPlaying(shortClip), nullptr);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    Tenths(1);
    EXPECT_EQ(Null().PlayingCount(), 0);
}

TEST_F(Playback, DisablingStopsAndPlayOnAwakePlaysOnEnable) {
    AudioClip* c = Clip("c", 1.0f);
    // Built outside the world so that the clip and loop flag are set before Attach enables the
    // source. Automatic play on that first enable needs the clip to be there already.
    auto detached = GameObject::CreateDetached("music");
    auto* s = detached->AddComponent<AudioSource>();
    s->SetClip(c);
    s->loop = true;
    world->Attach(std::move(detached));
    EXPECT_TRUE(s->isPlaying()) << "playOnAwake";
    Tenths(3);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    Tenths(1);
    EXPECT_EQ(Null().PlayingCount(), 0);
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    // 0.3 s had played before the disable, so a time of 0 shows a fresh start and not a resume.
    EXPECT_EQ(s->time(), 0.0f);

    LogCapture log;
    s->gameObject()->SetActive(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can not play a disabled audio source"));
}

TEST_F(Playback, ChangingTheClipStopsAndAMissingClipPlaysNothing) {
    AudioSource* s = Source("s", Clip("a", 1.0f));
    s->Play();
    s->SetClip(Clip("b", 1.0f));
    EXPECT_FALSE(s->isPlaying());
    s->SetClip(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());

    // Held here and not in the fixture's clip list, so the test can destroy it while the source
    // still refers to it.
    auto gone = AudioClip::Create("gone", 1000, 1, 1000);
    s->SetClip(gone.get());
    s->Play();
    Tenths(1);
    gone.reset(); // a clip destroyed under a playing source
    Tenths(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Null().PlayingCount(), 0);
}

TEST_F(Playback, ListenerPauseAndVolumeApplyUnlessIgnored) {
    AudioClip* c = Clip("c", 2.0f);
    AudioSource* normal = Source("normal", c);
    AudioSource* ui = Source("ui", c);
    ui->ignoreListenerPause = true;
    ui->ignoreListenerVolume = true;
    normal->Play();
    ui->Play();
    // Paused before any frame has run, so the normal source must stay at exactly 0.
    AudioListener::SetPause(*world, true);
    AudioListener::SetVolume(*world, 0.5f);
    Tenths(5);
    EXPECT_EQ(normal->time(), 0.0f);
    EXPECT_TRUE(normal->isPlaying()) << "a listener pause does not free the source";
    EXPECT_NEAR(ui->time(), 0.5f, 1e-4f);
    // The gain is reported even while the pause holds the source still.
    EXPECT_FLOAT_EQ(normal->audibleGain(), 0.5f);
    EXPECT_FLOAT_EQ(ui->audibleGain(), 1.0f);
    AudioListener::SetPause(*world, false);
    // The time continues from 0, so the paused half second is not caught up.
    Tenths(5);
    EXPECT_NEAR(normal->time(), 0.5f, 1e-4f);
}

TEST_F(Playback, BeyondTheVoiceLimitTheLeastImportantGoVirtualAndKeepTheirTime) {
    AudioConfiguration config;
    config.numRealVoices = 2;
    ASSERT_TRUE(audio->Reset(config));
    AudioClip* c = Clip("c", 5.0f);
    AudioSource* important = Source("important", c);
    AudioSource* background = Source("background", c);
    AudioSource* quiet = Source("quiet", c);
    AudioSource* loud = Source("loud", c);
    // A lower number is more important. The order is important, loud, quiet, background, where
    // loud and quiet share a priority and the volume decides between them; with two real voices
    // the last two go without.
    important->priority = 0;
    background->priority = 256;
    quiet->volume = 0.1f;
    for (auto* s : {important, background, quiet, loud}) s->Play();
    Tenths(1);
    EXPECT_TRUE(important->hasVoice());
    EXPECT_TRUE(loud->hasVoice());
    EXPECT_FALSE(quiet->hasVoice()) << "same priority: the quieter one yields";
    EXPECT_FALSE(background->hasVoice());
    EXPECT_EQ(audio->RealVoiceCount(), 2);
    Tenths(9);
    EXPECT_NEAR(background->time(), 1.0f, 1e-3f) << "virtual sources go on in time";

    // Quiet ranks above background, so it takes the freed voice.
    important->Stop();
    Tenths(1);
    EXPECT_TRUE(quiet->hasVoice()) << "a freed voice goes to the next in line";
    EXPECT_EQ(Null().FindPlaying(c) != nullptr, true);
    bool quietStartedMidway = false;
    // Eleven frames have passed since Play, so the voice must start at 1100 and not at 0.
    for (const auto& v : Null().Voices())
        if (v.inUse && v.startOffset == 1100) quietStartedMidway = true;
    EXPECT_TRUE(quietStartedMidway) << "a voice that becomes real starts where its time is";
}

TEST_F(Playback, ResetKeepsSourcesPlaying) {
    AudioSource* s = Source("s", Clip("c", 2.0f));
    s->Play();
    Tenths(5);
    AudioConfiguration config = audio->GetConfiguration();
    config.dspBufferSize = 256;
    ASSERT_TRUE(audio->Reset(config));
    // Null() fetches the backend anew on each call, so this reads the one in use after the reset.
    EXPECT_EQ(Null().Configuration().dspBufferSize, 256);
    Tenths(1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(Null().PlayingCount(), 1);
    bool resumed = false;
    // 0.5 s before the reset and one frame after it give an offset of 600.
    for (const auto& v : Null().Voices())
        if (v.inUse && v.playing && v.startOffset == 600) resumed = true;
    EXPECT_TRUE(resumed) << "the voice started again at the source's time";

    // A buffer size of 0 is refused: Reset returns false with one warning and the earlier
    // configuration stays in force.
    config.dspBufferSize = 0;
    LogCapture log;
    EXPECT_FALSE(audio->Reset(config));
    EXPECT_EQ(audio->GetConfiguration().dspBufferSize, 256);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

} // namespace
