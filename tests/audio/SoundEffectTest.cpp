// Sound effects on the manager's pools: clip choice, the minimum delay, concurrency limits,
// muting, the global effect volume and how 2D and 3D sources are set up.
#include "GameAudioTestSupport.h"

#include "platform/core/Random.h"

using namespace GameAudioTest;
using OrrinAudio::SoundEffect;
using Limit = OrrinAudio::SoundEffect::ConcurrentLimit;
using Mode = OrrinAudio::SoundEffect::Mode;

namespace {

// Plays effects through the manager's pools and checks which source comes back, or null when a
// play is dropped. Play takes a source from the 2D pool, whose sources share one holder object,
// and Play3D takes one from the 3D pool, whose sources sit on objects of their own; both paths
// share the effect's delay, limit and clip order. Most tests set the concurrency limit to zero to
// keep it out of the way, then step the clock to end clips or to pass a delay. The constructor's
// one-second step comes first, since plays at time zero could fall inside a delay window.
struct SoundEffects : AudioManagerFixture {
    SoundEffects() {
        CreateManager();
        Frames(1, 1.0); // unscaled time 1 s: clear of every effect's first minDelay
    }
};

TEST_F(SoundEffects, MinDelayLetsOnePlayThroughPerWindow) {
    SoundEffect* e = Effect("chop");
    e->minDelay = 0.1f;
    e->maxConcurrentSounds = 0;
    EXPECT_NE(e->Play(1.0f), nullptr);
    EXPECT_EQ(e->Play(1.0f), nullptr) << "same frame";
    EXPECT_EQ(e->Play3D({1, 0, 0}, 1.0f), nullptr) << "the 3D path shares the window";
    Frames(1, 0.05);
    EXPECT_EQ(e->Play(1.0f), nullptr) << "0.05 s later";
    Frames(1, 0.05);
    // The window is closed at exactly 0.1 s and counts from the last play that went through. Had
    // the dropped play at 0.05 s restarted it, this one would be dropped too.
    EXPECT_NE(e->Play3D({1, 0, 0}, 1.0f), nullptr) << "0.1 s later";
    Frames(1, 0.01);
    EXPECT_EQ(Null().PlayingCount(), 2);
}

// An effect without clips gives up before taking a source, so neither pool grows.
TEST_F(SoundEffects, NoClipsNoSource) {
    SoundEffect* e = Effect("empty", 0);
    EXPECT_EQ(e->Play(1.0f), nullptr);
    EXPECT_EQ(e->Play3D({0, 0, 0}, 1.0f), nullptr);
    EXPECT_TRUE(manager->audioSources.empty());
    EXPECT_TRUE(manager->audioSources3D.empty());
}

TEST_F(SoundEffects, DontPlayDropsPlaysAtTheLimit) {
    SoundEffect* e = Effect("clang", 1, 1.0f);
    e->concurrentLimit = Limit::DontPlay;
    e->maxConcurrentSounds = 2;
    EXPECT_NE(e->Play(1.0f), nullptr);
    // One 2D and one 3D copy together reach the limit of 2: copies are counted across both pools.
    EXPECT_NE(e->Play3D({0, 0, 0}, 1.0f), nullptr);
    EXPECT_EQ(e->Play(1.0f), nullptr);
    EXPECT_EQ(e->Play3D({0, 0, 0}, 1.0f), nullptr);
    EXPECT_EQ(manager->audioSources.size() + manager->audioSources3D.size(), 2u);
    // Other effects are not limited by it.
    EXPECT_NE(Effect("other")->Play(1.0f), nullptr);
    // 1.1 s outlasts the 1 s clips, which brings the effect below its limit again.
    Frames(11, 0.1); // both copies end
    EXPECT_NE(e->Play(1.0f), nullptr);
}

TEST_F(SoundEffects, RestartOldestRestartsTheCopyFurthestIntoItsClip) {
    SoundEffect* e = Effect("hit", 3, 1.0f);
    // A fixed order makes the clips predictable: the three plays use clips 0, 1 and 2.
    e->mode = Mode::SequentialAutoReset;
    e->concurrentLimit = Limit::RestartOldest;
    e->maxConcurrentSounds = 2;
    Engine::AudioSource* first = e->Play(1.0f);
    Frames(3, 0.1);
    Engine::AudioSource* second = e->Play(1.0f);
    Frames(1, 0.1);
    ASSERT_TRUE(first && second && first != second);
    // The first copy is 0.4 s into its clip and the second 0.1 s. This position decides which copy
    // counts as the oldest.
    EXPECT_GT(first->time(), second->time());

    Engine::AudioSource* third = e->Play(1.0f);
    EXPECT_EQ(third, first) << "the oldest copy is reused";
    EXPECT_EQ(ClipIndex(*e, third), 2) << "with the new clip";
    EXPECT_TRUE(third->isPlaying());
    EXPECT_FLOAT_EQ(third->time(), 0.0f) << "from its start";
    EXPECT_EQ(manager->audioSources.size(), 2u) << "no source added at the limit";

    // At the limit a stopped copy of the effect is preferred over the oldest playing one.
    second->Stop();
    Frames(1, 0.1);
    EXPECT_EQ(e->Play(1.0f), second);
}

TEST_F(SoundEffects, LimitZeroNeverLimits) {
    for (Limit limit : {Limit::DontPlay, Limit::RestartOldest}) {
        SoundEffect* e = Effect("crowd");
        e->concurrentLimit = limit;
        e->maxConcurrentSounds = 0;
        std::vector<Engine::AudioSource*> sources;
        for (int i = 0; i < 5; ++i)
            sources.push_back(e->Play3D({float(i), 0, 0}, 1.0f));
        for (auto* s : sources)
            EXPECT_NE(s, nullptr);
        // Five copies are playing, yet a limit of zero still reads as below the limit.
        EXPECT_TRUE(manager->IsBelowConcurrentLimit(*e));
        e->StopAll();
    }
    // The second round needs five sources as well and finds those stopped by StopAll, so the pool
    // stays at 5 instead of 10.
    EXPECT_EQ(manager->audioSources3D.size(), 5u) << "stopped sources are reused";
}

TEST_F(SoundEffects, SequentialAutoResetHoldsTheLastClipUntilAPause) {
    SoundEffect* e = Effect("count", 3, 0.05f);
    e->mode = Mode::SequentialAutoReset;
    e->maxConcurrentSounds = 0;
    e->sequentialResetTime = 1.0f;
    std::vector<int> heard;
    for (int i = 0; i < 5; ++i) {
        heard.push_back(ClipIndex(*e, e->Play(1.0f)));
        // 0.2 s lets the 0.05 s clip end but stays well under the 1 s reset time, so the order
        // goes on.
        Frames(1, 0.2);
    }
    EXPECT_EQ(heard, (std::vector<int>{0, 1, 2, 2, 2}));
    // The loop's last step already added 0.2 s, which makes 0.8 s with this 0.6 s.
    Frames(1, 0.6); // 0.8 s since the last play
    EXPECT_EQ(ClipIndex(*e, e->Play(1.0f)), 2) << "not yet reset";
    // Counted from the play just above, which moved the reset time on. A full second has now
    // passed, so the order starts over at clip 0.
    Frames(1, 1.0);
    EXPECT_EQ(ClipIndex(*e, e->Play3D({0, 0, 0}, 1.0f)), 0) << "a pause of the reset time starts again";
}

TEST_F(SoundEffects, TheTwoPathsOrderChoiceAndDelayDifferently) {
    // 2D chooses the clip before the delay test, so a dropped play still moves the sequential
    // reset time on; 3D tests the delay first.
    SoundEffect* twoD = Effect("twoD", 3);
    SoundEffect* threeD = Effect("threeD", 3);
    for (SoundEffect* e : {twoD, threeD}) {
        e->mode = Mode::SequentialAutoReset;
        e->maxConcurrentSounds = 0;
        e->minDelay = 0.5f;
        // Shorter than the minimum delay, so that a play can be dropped at 0.3 s and the next one
        // allowed at 0.55 s, after the reset time counted from the first play has run out.
        e->sequentialResetTime = 0.4f;
    }
    twoD->Play(1.0f);
    threeD->Play3D({0, 0, 0}, 1.0f);
    Frames(1, 0.3);
    EXPECT_EQ(twoD->Play(1.0f), nullptr);
    EXPECT_EQ(threeD->Play3D({0, 0, 0}, 1.0f), nullptr);
    Frames(1, 0.25);
    // The reset time counts from the dropped play at 0.3 s, so 0.25 s have passed, less than 0.4,
    // and the order goes on. The clip is 1 and not 2: the dropped play didn't use up a place in
    // the order.
    EXPECT_EQ(ClipIndex(*twoD, twoD->Play(1.0f)), 1) << "the dropped play postponed the reset";
    // Here the dropped play left no trace: 0.55 s since the first play is more than 0.4, so the
    // order starts over.
    EXPECT_EQ(ClipIndex(*threeD, threeD->Play3D({0, 0, 0}, 1.0f)), 0);
}

TEST_F(SoundEffects, RandomNonLastNeverRepeatsAndAOneClipEffectStillPlays) {
    // A fixed seed makes the 60 picks the same on every run.
    Engine::Random::InitState(7);
    SoundEffect* e = Effect("step", 3, 0.01f);
    e->mode = Mode::RandomNonLast;
    e->maxConcurrentSounds = 0;
    int last = -1;
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 60; ++i) {
        int index = ClipIndex(*e, e->Play(1.0f));
        ASSERT_NE(index, last);
        ++counts[index];
        last = index;
    }
    // An even spread would be about 20 each; more than 5 only rules out a clip being starved.
    for (int c : counts)
        EXPECT_GT(c, 5);
    SoundEffect* single = Effect("single", 1);
    single->mode = Mode::RandomNonLast;
    single->maxConcurrentSounds = 0;
    // With a single clip, avoiding the last one would leave nothing to choose, so the clip may
    // repeat.
    EXPECT_EQ(ClipIndex(*single, single->Play(1.0f)), 0);
    EXPECT_EQ(ClipIndex(*single, single->Play(1.0f)), 0);
}

TEST_F(SoundEffects, VolumeMuteAndTheEffectsSwitch) {
    SoundEffect* e = Effect("loot");
    e->volume = 0.8f;
    e->maxConcurrentSounds = 0;
    // The effect's volume times the play's: 0.8 * 0.5 = 0.4, on both paths.
    EXPECT_FLOAT_EQ(e->Play(0.5f)->volume, 0.4f);
    EXPECT_FLOAT_EQ(e->Play3D({0, 0, 0}, 0.5f)->volume, 0.4f);

    e->muted = true;
    Engine::AudioSource* muted2D = e->Play(1.0f);
    Engine::AudioSource* muted3D = e->Play3D({0, 0, 0}, 1.0f);
    ASSERT_TRUE(muted2D && muted3D) << "a muted effect still takes a source";
    EXPECT_TRUE(muted2D->isPlaying());
    EXPECT_TRUE(muted3D->isPlaying());
    EXPECT_EQ(muted2D->volume, 0.0f);
    EXPECT_EQ(muted3D->volume, 0.0f);

    e->muted = false;
    // The global volume is turned down after the first two plays. It goes into a source's volume
    // when a play starts, so those two keep sounding.
    manager->soundVolume = 0.0f;
    EXPECT_EQ(e->Play(1.0f)->volume, 0.0f);
    EXPECT_EQ(e->Play3D({0, 0, 0}, 1.0f)->volume, 0.0f);
    EXPECT_EQ(manager->GetSoundVolume(), 0.0f);
    Frames(1, 0.01);
    int audible = 0;
    for (const auto& ref : manager->audioSources)
        audible += ref->audibleGain() > 0.0f;
    for (const auto& ref : manager->audioSources3D)
        audible += ref->audibleGain() > 0.0f;
    // Six sources play: two at 0.4, two muted and two at zero global volume.
    EXPECT_EQ(audible, 2) << "only the two plays before muting are heard";
}

TEST_F(SoundEffects, TwoDimensionalSourceSetUp) {
    SoundEffect* e = Effect("click");
    e->priority = 40;
    e->looping = true;
    e->pitch = 5.0f;
    Engine::AudioSource* s = e->Play(1.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->priority, 40);
    EXPECT_TRUE(s->loop);
    EXPECT_EQ(s->pitch, 3.0f) << "clamped";
    EXPECT_EQ(s->outputAudioMixerGroup.Get(), effectsGroup);
    EXPECT_EQ(s->spatialBlend, 0.0f);
    // 2D sources are components of the shared holder, which is why the position checked below is
    // the holder's local zero.
    EXPECT_EQ(s->gameObject(), manager->sourcesGO.Get());
    EXPECT_EQ(s->gameObject()->GetName(), "AUDIO_SOURCES");
    EXPECT_EQ(s->transform()->localPosition(), Engine::Vector3(0.0f));

    SoundEffect* ranged = Effect("ranged");
    ranged->pitchRange = true;
    ranged->pitchSlider = {0.9f, 1.1f};
    ranged->maxConcurrentSounds = 0;
    // The pitch is drawn anew for each play, so several are sampled. No frames run between them,
    // which works because the limit is off.
    for (int i = 0; i < 20; ++i) {
        float p = ranged->Play(1.0f)->pitch;
        EXPECT_GE(p, 0.9f);
        EXPECT_LE(p, 1.1f);
    }
}

TEST_F(SoundEffects, DelayedPlaysWaitARandomTimeWithinTheRange) {
    SoundEffect* e = Effect("delayed", 1, 1.0f);
    e->playDelayed = true;
    // Equal ends make the random delay exactly 0.3 s, so the frames below can be placed around it.
    e->playDelayedSlider = {0.3f, 0.3f};
    Engine::AudioSource* s = e->Play(1.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying()) << "counts as playing during its delay";
    Frames(2, 0.1);
    EXPECT_EQ(s->time(), 0.0f);
    // The source reports itself as playing during the delay, but the backend hasn't started a
    // voice yet.
    EXPECT_EQ(Null().PlayingCount(), 0);
    // 0.5 s in total, 0.2 s past the delay.
    Frames(3, 0.1);
    EXPECT_GT(s->time(), 0.0f);
    EXPECT_EQ(Null().PlayingCount(), 1);
}

TEST_F(SoundEffects, ThreeDimensionalSourceSetUp) {
    OrrinAudio::SoundSettings3D settings;
    settings.blend = 0.75f;
    settings.spread = 30;
    settings.dopplerLevel = 0.5f;
    settings.minDistance = 2.0f;
    settings.maxDistance = 40.0f;
    settings.rolloffMode = Engine::AudioRolloffMode::Custom;
    settings.useCustomVolumeCurves = true;
    // The curve's horizontal axis is distance as a share of maxDistance, 40 here: it falls from 1
    // at the source to 0 at half of that, 20 units.
    settings.volumeCurve = Engine::AnimationCurve::Linear(0.0f, 1.0f, 0.5f, 0.0f);

    SoundEffect* tuned = Effect("tuned");
    tuned->soundSettings3D = &settings;
    Engine::AudioSource* s = tuned->Play3D({4, 1, -2}, 1.0f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->GetName(), "Source");
    EXPECT_EQ(s->transform()->parent(), manager->transform());
    EXPECT_EQ(s->transform()->position(), Engine::Vector3(4, 1, -2));
    EXPECT_EQ(s->spatialBlend, 0.75f);
    EXPECT_EQ(s->spread, 30.0f);
    EXPECT_EQ(s->dopplerLevel, 0.5f);
    EXPECT_EQ(s->minDistance, 2.0f);
    EXPECT_EQ(s->maxDistance, 40.0f);
    EXPECT_EQ(s->rolloffMode, Engine::AudioRolloffMode::Custom);
    ASSERT_FALSE(s->customRolloffCurve.empty());
    // 10 / 40 = 0.25, halfway down the slope, so the gain is about 0.5. At 30 units the share is
    // 0.75, past the curve's end, where it stays 0.
    EXPECT_NEAR(Engine::AudioSpatial::RolloffGain(s->rolloffMode, 10.0f, 2.0f, 40.0f, s->customRolloffCurve), 0.5f,
                0.02f);
    EXPECT_EQ(Engine::AudioSpatial::RolloffGain(s->rolloffMode, 30.0f, 2.0f, 40.0f, s->customRolloffCurve), 0.0f);
    EXPECT_EQ(s->outputAudioMixerGroup.Get(), effectsGroup);
    EXPECT_FALSE(s->loop) << "looping is a 2D setting";

    // The same pooled source for an effect without settings: the defaults, fully spatial again.
    tuned->StopAll();
    SoundEffect* plain = Effect("plain");
    plain->looping = true;
    Engine::AudioSource* p = plain->Play3D({0, 0, 5}, 1.0f);
    EXPECT_EQ(p, s);
    EXPECT_EQ(p->spatialBlend, 1.0f);
    EXPECT_EQ(p->spread, 180.0f);
    EXPECT_EQ(p->dopplerLevel, 1.0f);
    EXPECT_EQ(p->rolloffMode, Engine::AudioRolloffMode::Linear);
    EXPECT_EQ(p->minDistance, 1.0f);
    EXPECT_EQ(p->maxDistance, 500.0f);
    EXPECT_FALSE(p->loop);
}

TEST_F(SoundEffects, PoolsOnlyGrowAndRememberEachSourcesEffect) {
    SoundEffect* a = Effect("a", 1, 0.2f);
    SoundEffect* b = Effect("b", 1, 0.2f);
    a->maxConcurrentSounds = 0;
    Engine::AudioSource* s1 = a->Play(1.0f);
    Engine::AudioSource* s2 = a->Play(1.0f);
    EXPECT_NE(s1, s2);
    EXPECT_EQ(manager->audioSources.size(), 2u);
    // 0.3 s outlasts the 0.2 s clips.
    Frames(3, 0.1); // both end
    EXPECT_EQ(b->Play(1.0f), s1) << "the first free source is reused";
    EXPECT_EQ(manager->EffectOf(s1), b);
    // An ended source keeps its last effect until another effect takes it over.
    EXPECT_EQ(manager->EffectOf(s2), a);
    EXPECT_EQ(manager->sourceEffectMap.size(), 2u);
    Engine::AudioSource* t = manager->GetFreeTimeAudioSource(*a);
    EXPECT_EQ(manager->timeAudioSources.size(), 1u);
    EXPECT_EQ(t->gameObject(), manager->sourcesGO.Get());
    // Two from the 2D pool and one from the separate pool of time sources, all on the same holder.
    EXPECT_EQ(manager->sourcesGO->GetComponents<Engine::AudioSource>().size(), 3u);

    manager->soundVolume = 0.5f;
    // The first source is busy with the other effect's new play, so the second is the first free
    // one.
    EXPECT_EQ(manager->GetFreeAudioSource(*a), s2);
    EXPECT_FLOAT_EQ(s2->volume, 0.5f) << "a free source starts at the effect volume";
}

TEST_F(SoundEffects, StopAllStopsOnlyThatEffect) {
    // Five seconds and no frames in between: a source that isn't playing at the end was stopped,
    // not finished.
    SoundEffect* a = Effect("a", 1, 5.0f);
    SoundEffect* b = Effect("b", 1, 5.0f);
    a->maxConcurrentSounds = 0;
    Engine::AudioSource* a1 = a->Play(1.0f);
    Engine::AudioSource* a2 = a->Play3D({0, 0, 0}, 1.0f);
    Engine::AudioSource* b1 = b->Play(1.0f);
    a->StopAll();
    EXPECT_FALSE(a1->isPlaying());
    EXPECT_FALSE(a2->isPlaying());
    EXPECT_TRUE(b1->isPlaying());
}

// No fixture here, so no manager is created. The effect has a clip, which rules out the empty clip
// list as the reason for the null results, and StopAll has to cope without a manager too.
TEST(SoundEffectWithoutManager, PlaysNothing) {
    Engine::Log::SetConsoleEnabled(false);
    SoundEffect e;
    auto clip = Engine::AudioClip::Create("c", 10, 1, 1000);
    e.clips.emplace_back(clip.get());
    EXPECT_EQ(e.Play(1.0f), nullptr);
    EXPECT_EQ(e.Play3D({0, 0, 0}, 1.0f), nullptr);
    e.StopAll();
}

} // namespace
