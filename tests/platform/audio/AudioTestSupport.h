// Fixtures of the audio tests: a world on a fake clock with the null audio backend, and clips
// made in code at 1000 Hz so frame counts read as milliseconds.
#pragma once

#include "platform/audio/Audio.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/core/CoreTestSupport.h"

#include <memory>
#include <vector>

namespace AudioTest {

struct AudioFixture : EngineTest::WorldFixture {
    Engine::AudioWorld* audio = nullptr;
    std::vector<std::unique_ptr<Engine::AudioClip>> clips;

    AudioFixture() { audio = &world->Module<Engine::AudioWorld>(); }
    Engine::NullAudioBackend& Null() { return static_cast<Engine::NullAudioBackend&>(audio->Backend()); }

    Engine::AudioClip* Clip(const char* name, float seconds, int channels = 1) {
        clips.push_back(Engine::AudioClip::Create(name, static_cast<int>(seconds * 1000.0f + 0.5f), channels, 1000));
        return clips.back().get();
    }
    Engine::AudioSource* Source(const char* name, Engine::AudioClip* clip = nullptr) {
        auto* s = world->CreateGameObject(name)->AddComponent<Engine::AudioSource>();
        s->SetClip(clip);
        return s;
    }
    // Frames of 0.1 s: ten make a second.
    void Tenths(int n) { Frames(n, 0.1); }
};

} // namespace AudioTest
