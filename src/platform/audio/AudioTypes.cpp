/*
 * Enters the recipe, clip, mixer, source and listener types in the shared TypeRegistry, each under
 * its namespace-qualified name as a string.
 */
#include "platform/audio/Audio.h"

#include "platform/core/TypeRegistry.h"

namespace Engine {

void RegisterAudioTypes() {
    auto& registry = TypeRegistry::Instance();
    registry.Register<SoundRecipe>("Engine::SoundRecipe");
    registry.Register<AudioClip>("Engine::AudioClip");
    registry.Register<AudioMixerGroup>("Engine::AudioMixerGroup");
    registry.Register<AudioMixer>("Engine::AudioMixer");
    registry.Register<AudioSource>("Engine::AudioSource");
    registry.Register<AudioListener>("Engine::AudioListener");
}

} // namespace Engine
