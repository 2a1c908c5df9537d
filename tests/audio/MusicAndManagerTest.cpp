// The manager's life (one instance, kept across scenes, its holder and buffer size), the music
// switch, the cinematic muffle, the scene clips and the music change.
#include "GameAudioTestSupport.h"

#include "platform/core/Log.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Camera.h"

using namespace GameAudioTest;
using OrrinAudio::AudioManager;
using OrrinAudio::Sounds;

namespace {

// Drives a real AudioManager over a fake clock and reads the results back from the manager, its
// music source, the mixer's exposed parameters and the null backend. The fixture makes its two
// clips first, then the manager, and assigns the scene clips afterwards, so creation itself runs
// without them. Tests change a field or call a method, step time with Frames(count, seconds) and
// check values between steps. LoadScene swaps the level through the world's scene list, which is
// how the manager's reaction to scene changes is reached.
struct Music : AudioManagerFixture {
    Engine::AudioClip* car = Clip("Driving", 8.0f);
    Engine::AudioClip* onFoot = Clip("OnFoot", 8.0f);
    Music() {
        CreateManager();
        manager->carScene = car;
        manager->gameScene = onFoot;
    }
    // Loads build index `index` (a level object and a camera without ears) as the game does,
    // replacing the others.
    void LoadScene(int index) {
        // The position in this list is the build index: 0 is Intro, 1 is Road, 2 is Camp. The
        // builder ignores its index, so the scenes hold the same objects and a difference in music
        // comes from the index or name alone.
        world->scenes.SetBuildList({"Intro", "Road", "Camp"});
        world->scenes.SetBuilder([](int, std::string&, std::vector<std::unique_ptr<Engine::GameObject>>& roots) {
            roots.push_back(Engine::GameObject::CreateDetached("Level"));
            roots.push_back(Engine::GameObject::CreateDetached("Main Camera"));
            // No listener is added here, so one found on this camera after loading was put there
            // by other code.
            roots.back()->AddComponent<Engine::Camera>();
            return true;
        });
        // A failed ASSERT in a helper returns from the helper alone; the calling test would go on
        // with the old scene.
        ASSERT_TRUE(world->scenes.LoadScene(index));
        Frames(1, 0.02);
    }
};

// The fixture's manager is the first instance. A second one has to give way to it, and a scene
// change has to leave it in place.
TEST_F(Music, ManagerIsSingleKeptAcrossScenesAndSetsUpTheAudioConfiguration) {
    EXPECT_EQ(AudioManager::Instance(), manager);
    EXPECT_EQ(manager->gameObject()->scene(), &world->scenes.PersistentScene());
    ASSERT_TRUE(manager->sourcesGO);
    EXPECT_EQ(manager->sourcesGO->GetName(), "AUDIO_SOURCES");
    EXPECT_EQ(manager->sourcesGO->transform->parent(), manager->transform());
    // The size is checked twice: in the audio world's configuration and in the one that reached
    // the backend.
    EXPECT_EQ(audio->GetConfiguration().dspBufferSize, 512);
    EXPECT_EQ(Null().Configuration().dspBufferSize, 512);

    Engine::LogCapture log;
    // A Ref, not a raw pointer: it can be tested after the object is destroyed, where a raw
    // pointer would dangle.
    Engine::Ref<Engine::GameObject> second = world->CreateGameObject("Second");
    second->AddComponent<AudioManager>();
    Frames(1, 0.02);
    EXPECT_EQ(AudioManager::Instance(), manager);
    EXPECT_FALSE(second) << "the second manager's object is destroyed";
    EXPECT_TRUE(log.Contains("AudioManager already exists, deleting this component"));

    LoadScene(2);
    EXPECT_EQ(AudioManager::Instance(), manager) << "survives the scene change";
    ASSERT_NE(audio->activeListener(), nullptr) << "the main camera was given ears";
    EXPECT_EQ(audio->activeListener()->gameObject()->GetName(), "Main Camera");
}

// Not a Music test, because that fixture has already created a manager without a clip. The local
// struct overrides TestBody just so that the fixture can be created as a plain object.
TEST(MusicAtStart, AnAuthoredMusicClipStartsWithTheManager) {
    struct Fixture : AudioManagerFixture {
        void TestBody() override {}
    } f;
    Engine::LogCapture log;
    Engine::AudioClip* clip = f.Clip("Theme", 5.0f);
    // CreateManager turns playOnAwake off, so a music source that plays afterwards was started by
    // the manager and not by itself.
    f.CreateManager(clip);
    f.Frames(1, 0.02);
    EXPECT_TRUE(f.manager->music->isPlaying());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0) << "not played before its source is enabled";
}

TEST_F(Music, InitReusesTheHolderAndClearReferencesForgetsThePools) {
    OrrinAudio::SoundEffect* e = Effect("e");
    e->maxConcurrentSounds = 0;
    e->Play(1.0f);
    e->Play3D({0, 0, 0}, 1.0f);
    Engine::GameObject* holder = manager->sourcesGO.Get();
    // Called directly, without loading a scene, so the fixture's objects stay and the holder can
    // be compared by pointer.
    manager->OnSceneLoaded(*world->scenes.GetActiveScene());
    EXPECT_TRUE(manager->audioSources.empty());
    EXPECT_TRUE(manager->audioSources3D.empty());
    EXPECT_TRUE(manager->sourceEffectMap.empty());
    EXPECT_EQ(manager->sourcesGO.Get(), holder) << "the existing AUDIO_SOURCES child is found again";
    // The first reset belongs to the manager's creation, the second to the OnSceneLoaded call
    // above.
    EXPECT_EQ(Null().ResetCount(), 2) << "each Init resets the audio configuration";
}

TEST_F(Music, TheMusicSwitchFadesOffAndOnInAQuarterSecondOfRealTime) {
    // With scaled time stopped, the fade can move only if it runs on unscaled time.
    world->time.timeScale = 0.0f; // the pause panel is open
    manager->musicVolume = 0.0f;
    manager->RefreshMusicState();
    EXPECT_TRUE(manager->IsMusicMuted());
    Frames(1, 0.125);
    float halfway = MusicVol();
    // Half of the 0.25 s has passed. A linear fade from 0 to -80 dB would stand at -40, and the
    // bounds leave room for easing.
    EXPECT_LT(halfway, -30.0f);
    EXPECT_GT(halfway, -80.0f);
    Frames(1, 0.125);
    EXPECT_FLOAT_EQ(MusicVol(), -80.0f);
    // -80 dB counts as full silence: converted plainly it would be a gain of 0.0001, but exactly
    // zero is expected.
    EXPECT_EQ(musicGroup->ChainGain(), 0.0f);

    manager->musicVolume = 1.0f;
    manager->RefreshMusicState();
    EXPECT_FALSE(manager->IsMusicMuted());
    Frames(1, 0.1);
    EXPECT_GT(MusicVol(), -80.0f);
    Frames(1, 0.15);
    EXPECT_FLOAT_EQ(MusicVol(), 0.0f);
    EXPECT_FLOAT_EQ(musicGroup->ChainGain(), 1.0f);

    // Switching back before a fade ends: the last switch wins.
    manager->musicVolume = 0.0f;
    manager->RefreshMusicState();
    Frames(1, 0.1);
    manager->musicVolume = 1.0f;
    manager->RefreshMusicState();
    // Half a second outlasts both quarter-second fades, so an off fade still running beside the
    // new one would have time to show.
    Frames(5, 0.1);
    EXPECT_FLOAT_EQ(MusicVol(), 0.0f);
}

TEST_F(Music, RefreshMusicStateOnlyActsOnZeroOrOne) {
    manager->musicVolume = 0.5f;
    manager->RefreshMusicState();
    // Twice the length of the switch's fade, so a fade started for 0.5 would be visible by now.
    Frames(5, 0.1);
    EXPECT_FLOAT_EQ(MusicVol(), 0.0f);
    manager->sfx = nullptr;
    manager->musicVolume = 0.0f;
    manager->RefreshMusicState(); // no sound set: nothing, no crash
}

TEST_F(Music, VolumeAdjustersTakeTenSeconds) {
    sounds.AdjustMusicVolumeDown();
    Frames(50, 0.1);
    EXPECT_GT(MusicVol(), -10.0f);
    EXPECT_LT(MusicVol(), 0.0f);
    // 50 + 51 steps make 10.1 s. The extra step keeps the sum of many 0.1 s steps from ending just
    // short of the tween's end.
    Frames(51, 0.1);
    EXPECT_FLOAT_EQ(MusicVol(), -10.0f);
    sounds.AdjustMusicVolumeUp();
    Frames(101, 0.1);
    EXPECT_FLOAT_EQ(MusicVol(), 0.0f);
}

// The times add up from the start: closed at 0.25 s, held at 4.15 s, opening by 4.35 s, still
// opening at 6.85 s and fully open by 9.35 s.
TEST_F(Music, CinematicMuffleSequenceOverTime) {
    sounds.CinematicMuffle();
    Frames(1, 0.125);
    EXPECT_LT(MuffleFreq(), 22000.0f);
    EXPECT_GT(MuffleFreq(), 150.0f);
    Frames(1, 0.125);
    EXPECT_FLOAT_EQ(MuffleFreq(), 150.0f);
    EXPECT_FLOAT_EQ(musicGroup->ChainCutoff(), 150.0f) << "the low-pass is on the music group";
    // The exposed cutoff is bound to the music group, a sibling of the effects group, so effects
    // stay unfiltered.
    EXPECT_FLOAT_EQ(effectsGroup->ChainCutoff(), 22000.0f);
    Frames(39, 0.1); // 4.15 s: still held
    EXPECT_FLOAT_EQ(MuffleFreq(), 150.0f);
    Frames(2, 0.1); // 4.35 s: opening
    EXPECT_GT(MuffleFreq(), 150.0f);
    Frames(25, 0.1); // 6.85 s
    EXPECT_LT(MuffleFreq(), 22000.0f);
    Frames(25, 0.1); // 9.35 s
    EXPECT_FLOAT_EQ(MuffleFreq(), 22000.0f);
    EXPECT_FALSE(sounds.sequence.IsActive());
}

TEST_F(Music, UnMuffleOpensInAQuarterSecondEvenWhilePaused) {
    sounds.CinematicMuffle();
    // 0.5 s is past the quarter-second closing and inside the hold, so the cutoff starts from a
    // settled 150.
    Frames(5, 0.1);
    EXPECT_FLOAT_EQ(MuffleFreq(), 150.0f);
    world->time.timeScale = 0.0f;
    sounds.CinematicUnMuffle();
    // Checked before a frame runs: the call itself must end the sequence, or its later steps would
    // compete with the opening.
    EXPECT_FALSE(sounds.sequence.IsActive()) << "the muffle is over";
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(MuffleFreq(), 22000.0f);
}

TEST_F(Music, SceneClipsAndTheirVolumes) {
    manager->CarSceneClip();
    EXPECT_EQ(manager->music->clip(), car);
    EXPECT_FLOAT_EQ(manager->music->volume, 0.8f);
    EXPECT_TRUE(manager->music->isPlaying());
    // Moves the playback position off zero, so that the zero expected after the switch shows a
    // real restart.
    Frames(10, 0.1);
    manager->GameSceneClipChange();
    EXPECT_EQ(manager->music->clip(), onFoot);
    EXPECT_FLOAT_EQ(manager->music->volume, 0.5f);
    EXPECT_TRUE(manager->music->isPlaying());
    EXPECT_FLOAT_EQ(manager->music->time(), 0.0f);
}

TEST_F(Music, EachSceneStartsItsMusic) {
    Engine::LogCapture log;
    LoadScene(0);
    EXPECT_FALSE(manager->music->isPlaying()) << "the intro has no music";
    LoadScene(1);
    EXPECT_EQ(manager->music->clip(), car);
    EXPECT_TRUE(manager->music->isPlaying());
    EXPECT_TRUE(log.Contains("Music: Driving"));
    // The driving level ends: the cinematic muffles and switches to the on-foot music, and
    // the scene change stops every tween while the muffle still runs.
    sounds.CinematicMuffle();
    // One second in, then one more after the clip change: the sequence is about 2 s old and in its
    // hold, with the cutoff at 150.
    Frames(10, 0.1);
    manager->GameSceneClipChange();
    Frames(10, 0.1);
    // About 1 s into an 8 s clip, so the looping source can't wrap before the comparison below.
    float into = manager->music->time();
    // Kills the muffle in its hold, so its own opening can't run any more and the cutoff has to be
    // restored by the scene load.
    Engine::TweenManager::Default()->KillAll(false);
    LoadScene(2);
    EXPECT_EQ(manager->music->clip(), onFoot);
    EXPECT_GE(manager->music->time(), into) << "the on-foot music goes on, not restarted";
    // LoadScene steps just 0.02 s, so the cutoff is set back at once and not by the quarter-second
    // fade.
    EXPECT_FLOAT_EQ(MuffleFreq(), 22000.0f) << "a muffle cut short by the scene change is opened";
    EXPECT_TRUE(log.Contains("Music: OnFoot"));
    LoadScene(1);
    EXPECT_EQ(manager->music->clip(), car);
}

// With a duration of 1 s and a fade of 0.5 s, the factor reaches 0 by 0.5 s, the clip changes at 1
// s and the factor is back at 1 by 1.5 s. The checks fall at 0.3, 0.6, 1.1 and 1.7 s.
TEST_F(Music, ChangeMusicFadesTheFactorAndSwapsTheClipAfterTheDuration) {
    manager->GameSceneClipChange();
    manager->ChangeMusic(1.0f, 0.5f, car);
    Frames(3, 0.1);
    EXPECT_LT(manager->musicFadeVolume, 1.0f);
    EXPECT_EQ(manager->music->clip(), onFoot);
    Frames(3, 0.1);
    EXPECT_FLOAT_EQ(manager->musicFadeVolume, 0.0f);
    EXPECT_FLOAT_EQ(manager->FinalMusicVolume(), 0.0f);
    Frames(5, 0.1); // 1.1 s
    EXPECT_EQ(manager->music->clip(), car);
    EXPECT_TRUE(manager->music->isPlaying());
    Frames(6, 0.1);
    EXPECT_FLOAT_EQ(manager->musicFadeVolume, 1.0f);
    // The final volume scales the user's volume by the fade factor: 0.5 with the factor at 1 gives
    // 0.5, and above, a factor of 0 gave 0.
    manager->musicVolume = 0.5f;
    EXPECT_FLOAT_EQ(manager->FinalMusicVolume(), 0.5f);

    manager->ChangeMusic(1.0f, 0.5f, car); // the same clip: nothing
    Frames(1, 0.1);
    EXPECT_FLOAT_EQ(manager->musicFadeVolume, 1.0f);
}

// 1e-45f is stored as the smallest positive float and still counts as muted, while 1e-30f, tiny
// but far above it, does not.
TEST_F(Music, IsMusicMutedToleratesRoundingOnly) {
    struct Case {
        float volume;
        bool muted;
    } cases[] = {{0.0f, true}, {-0.0f, true}, {1e-45f, true}, {1e-30f, false}, {0.001f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        manager->musicVolume = c.volume;
        EXPECT_EQ(manager->IsMusicMuted(), c.muted) << c.volume;
    }
}

TEST_F(Music, HapticPatternsOfContentAreApplied) {
    Engine::HapticPatternSet set;
    Engine::HapticPatternSet::Entry entry;
    entry.preset = Engine::HapticPatterns::HeavyImpact;
    entry.pattern.pulses.push_back({0.0f, 0.2f, 1.0f, 0.3f});
    set.patterns.push_back(entry);
    manager->hapticPatterns = &set;
    // Init has already run once without patterns, when the manager was created, so it is called
    // again to apply the set.
    manager->Init();
    const Engine::HapticPattern& heavy = world->Module<Engine::Haptics>().Pattern(Engine::HapticPatterns::HeavyImpact);
    // Exactly one pulse: the content's pattern stands in for the preset's and isn't appended to
    // it. The ASSERT also guards the index below.
    ASSERT_EQ(heavy.pulses.size(), 1u);
    EXPECT_FLOAT_EQ(heavy.pulses[0].duration, 0.2f);
}

} // namespace
