#include "audio/AudioManager.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace OrrinAudio {
namespace {
Engine::Ref<AudioManager> instance;
}

AudioManager* AudioManager::Instance() { return instance.Get(); }

void AudioManager::Awake() {
    if (AudioManager* existing = instance.Get(); existing && existing != this && Engine::IsAlive(existing)) {
        Engine::Log::Error("AudioManager already exists, deleting this component", this);
        Engine::Object::Destroy(this);
        return;
    }
    instance = this;
    world()->scenes.DontDestroyOnLoad(gameObject());
}

} // namespace OrrinAudio
