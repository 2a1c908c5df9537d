// The content components: animation-event sounds, sounds for events, sounds on enable and
// disable, and the audio source fade.
#include "GameAudioTestSupport.h"

#include "audio/FadeAudioSource.h"
#include "audio/SoundComponents.h"
#include "platform/animation/AnimationClip.h"

using namespace GameAudioTest;
using OrrinAudio::SoundEffect;

namespace {

// Puts each component on an object at (3, 0, 4), triggers it by an animation event, a direct call
// or activation, and looks in the manager's 2D and 3D pools for the source that should sound. The
// sounds play on the manager's sources, not on the object, so the two helpers search those pools
// by playing state and position. The constructor steps one second before making the effect, and
// its concurrency limit is off so that repeated plays aren't dropped. The fade test uses a source
// of its own, with the manager running the routine.
struct SoundComponents : AudioManagerFixture {
    SoundEffect* effect = nullptr;
    Engine::GameObject* thing = nullptr;
    SoundComponents() {
        CreateManager();
        Frames(1, 1.0);
        effect = Effect("fx", 1, 0.5f);
        effect->maxConcurrentSounds = 0;
        thing = world->CreateGameObject("Thing");
        thing->transform->SetPosition({3, 0, 4});
    }
    int Playing2D() const {
        int n = 0;
        for (const auto& s : manager->audioSources)
            n += s->isPlaying();
        return n;
    }
    const Engine::AudioSource* Playing3DAt(Engine::Vector3 p) const {
        // Exact comparison works because the tests place the object at whole-number coordinates.
        // Null means that nothing plays there.
        for (const auto& s : manager->audioSources3D)
            if (s->isPlaying() && s->transform()->position() == p) return s.Get();
        return nullptr;
    }
};

TEST_F(SoundComponents, AnimationSoundPlaysTheEventsEffect) {
    auto* sound = thing->AddComponent<OrrinAudio::AnimationSound>();
    Engine::AnimationClip clip;
    Engine::AnimationEvent event;
    event.function = "Sfx3D";
    event.asset = effect;
    EXPECT_TRUE(sound->OnAnimationEvent(event, clip));
    EXPECT_NE(Playing3DAt({3, 0, 4}), nullptr);
    event.function = "Sfx";
    EXPECT_TRUE(sound->OnAnimationEvent(event, clip));
    EXPECT_EQ(Playing2D(), 1);
    // The return value tells whether the event was taken, not whether a sound was played.
    event.asset = nullptr;
    EXPECT_TRUE(sound->OnAnimationEvent(event, clip)) << "a missing effect is taken and ignored";
    event.function = "OnHitEvent";
    EXPECT_FALSE(sound->OnAnimationEvent(event, clip)) << "other events are left to other receivers";
}

TEST_F(SoundComponents, SoundForEventPlaysItsEffect) {
    auto* sound = thing->AddComponent<OrrinAudio::SoundForEvent>();
    sound->Play(); // no effect: nothing
    EXPECT_TRUE(manager->audioSources.empty());
    sound->soundToPlay = effect;
    sound->Play();
    sound->Play3D();
    EXPECT_EQ(Playing2D(), 1);
    EXPECT_NE(Playing3DAt({3, 0, 4}), nullptr);
    Engine::AnimationClip clip;
    Engine::AnimationEvent event;
    event.function = "Play";
    EXPECT_TRUE(sound->OnAnimationEvent(event, clip));
    // No frame has run since the first Play, so its 0.5 s clip still sounds and the event's play
    // needs a second source.
    EXPECT_EQ(Playing2D(), 2);
}

TEST_F(SoundComponents, SoundOnEnableDisable) {
    SoundEffect* off = Effect("off", 1, 0.5f);
    // The component is added while the object is inactive, so enabling doesn't happen until both
    // effects are set.
    thing->SetActive(false);
    auto* sound = thing->AddComponent<OrrinAudio::SoundOnEnableDisable>();
    sound->onEnable = effect;
    sound->onDisable = off;
    thing->SetActive(true);
    const Engine::AudioSource* s = Playing3DAt({3, 0, 4});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip(), effect->clips[0].Get());
    thing->SetActive(false);
    // The enable sound is still playing, so the disable sound can't reuse its source. The pool
    // grows and the new source is its last.
    EXPECT_EQ(manager->EffectOf(manager->audioSources3D.back().Get()), off);

    sound->is3D = false;
    // With no disable effect, the one 2D source counted below comes from enabling.
    sound->onDisable = nullptr; // skipped
    thing->SetActive(true);
    thing->SetActive(false);
    EXPECT_EQ(Playing2D(), 1);
}

// Going from 1.0 to 0.2 in 1 s is -0.8 per second, or -0.2 for each 0.25 s step: 0.8 after the
// first, 0.4 after two more, then 0.2, where it stays through the surplus frames.
TEST_F(SoundComponents, FadeAudioSourceMovesTheVolumeLinearly) {
    auto* source = thing->AddComponent<Engine::AudioSource>();
    source->volume = 1.0f;
    Frames(1, 0.25);
    // The first step runs at once with the current frame's time, as routines do.
    OrrinAudio::FadeAudioSource::Start(*manager, *source, 1.0f, 0.2f);
    EXPECT_NEAR(source->volume, 0.8f, 1e-5f);
    Frames(2, 0.25);
    EXPECT_NEAR(source->volume, 0.4f, 1e-5f);
    Frames(3, 0.25);
    EXPECT_NEAR(source->volume, 0.2f, 1e-5f) << "ends on the target";

    // A fade of a source that dies ends quietly.
    OrrinAudio::FadeAudioSource::Start(*manager, *source, 1.0f, 1.0f);
    // The routine was started on the manager, so it outlives the source and has to notice that the
    // source is gone.
    Engine::Object::Destroy(thing);
    Frames(3, 0.25);
}

} // namespace
