// Fixtures of the game audio tests: a world on a fake clock with the null audio backend,
// tweens and routines, an audio manager with a mixer (Master → Music, Effects) exposing
// "MusicVol" and "MuffleFreq", and clips made in code at 1000 Hz so frames read as milliseconds.
#pragma once

#include "audio/AudioManager.h"
#include "audio/SoundEffect.h"
#include "audio/Sounds.h"
#include "platform/audio/Audio.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/core/CoreTestSupport.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"

#include <memory>
#include <string>
#include <vector>

namespace GameAudioTest {

struct AudioManagerFixture : EngineTest::WorldFixture {
    Engine::AudioWorld* audio = nullptr;
    OrrinAudio::AudioManager* manager = nullptr;
    std::vector<std::unique_ptr<Engine::AudioClip>> clips;
    std::vector<std::unique_ptr<OrrinAudio::SoundEffect>> effects;
    Engine::AudioMixer mixer;
    Engine::AudioMixerGroup* musicGroup = nullptr;
    Engine::AudioMixerGroup* effectsGroup = nullptr;
    OrrinAudio::Sounds sounds;

    AudioManagerFixture() {
        world->Module<Engine::TweenManager>();
        world->Module<Engine::RoutineScheduler>();
        audio = &world->Module<Engine::AudioWorld>();
        Engine::AudioMixerGroup* master = mixer.CreateGroup("Master");
        musicGroup = mixer.CreateGroup("Music", master);
        effectsGroup = mixer.CreateGroup("Effects", master);
        mixer.Expose(OrrinAudio::Sounds::MUSIC_VOLUME, musicGroup, Engine::MixerParameterTarget::Volume);
        mixer.Expose(OrrinAudio::Sounds::MUFFLE_FREQ, musicGroup, Engine::MixerParameterTarget::LowPassCutoff);
        sounds.mixer = &mixer;
    }

    Engine::NullAudioBackend& Null() { return static_cast<Engine::NullAudioBackend&>(audio->Backend()); }

    // The manager on its own object, with a music source child (playing `musicClip` if given).
    OrrinAudio::AudioManager* CreateManager(Engine::AudioClip* musicClip = nullptr) {
        Engine::GameObject* go = world->CreateGameObject("AudioManager");
        Engine::GameObject* musicObject = Engine::GameObject::CreateChild(go->transform, "Music");
        auto* music = musicObject->AddComponent<Engine::AudioSource>();
        music->playOnAwake = false;
        music->loop = true;
        music->outputAudioMixerGroup = musicGroup;
        music->SetClip(musicClip);
        // The manager's Awake runs when it is added, so its references are set on an inactive
        // object first, as content does.
        go->SetActive(false);
        manager = go->AddComponent<OrrinAudio::AudioManager>();
        manager->music = music;
        manager->sfx = &sounds;
        go->SetActive(true);
        return manager;
    }

    Engine::AudioClip* Clip(const std::string& name, float seconds) {
        clips.push_back(Engine::AudioClip::Create(name, static_cast<int>(seconds * 1000.0f + 0.5f), 1, 1000));
        return clips.back().get();
    }
    // An effect with `clipCount` clips of `seconds` each, named name0, name1, ...
    OrrinAudio::SoundEffect* Effect(const std::string& name, int clipCount = 1, float seconds = 1.0f) {
        effects.push_back(std::make_unique<OrrinAudio::SoundEffect>());
        OrrinAudio::SoundEffect* e = effects.back().get();
        e->SetName(name);
        for (int i = 0; i < clipCount; ++i)
            e->clips.emplace_back(Clip(name + std::to_string(i), seconds));
        e->mixerAttach = effectsGroup;
        return e;
    }
    // Index of the effect's clip a source holds (-1 when another).
    static int ClipIndex(const OrrinAudio::SoundEffect& e, const Engine::AudioSource* s) {
        for (std::size_t i = 0; i < e.clips.size(); ++i)
            if (s && s->clip() == e.clips[i].Get()) return static_cast<int>(i);
        return -1;
    }
    float MusicVol() const { return sounds.Parameter(OrrinAudio::Sounds::MUSIC_VOLUME, 999.0f); }
    float MuffleFreq() const { return sounds.Parameter(OrrinAudio::Sounds::MUFFLE_FREQ, -1.0f); }
};

} // namespace GameAudioTest
