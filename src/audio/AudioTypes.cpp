/*
 * Ties each audio asset and component class to a name string in the shared type registry, so a new
 * audio class that has to be found by name needs its own line here, spelled with the OrrinAudio
 * namespace.
 */
#include "audio/AudioTypes.h"

#include "audio/AudioManager.h"
#include "audio/SoundComponents.h"
#include "audio/SoundEffect.h"
#include "audio/Sounds.h"
#include "platform/core/TypeRegistry.h"

namespace Framework {

void RegisterAudioTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<OrrinAudio::SoundEffect>("OrrinAudio::SoundEffect");
    r.Register<OrrinAudio::SoundSettings3D>("OrrinAudio::SoundSettings3D");
    r.Register<OrrinAudio::Sounds>("OrrinAudio::Sounds");
    r.Register<OrrinAudio::AudioManager>("OrrinAudio::AudioManager");
    r.Register<OrrinAudio::AnimationSound>("OrrinAudio::AnimationSound");
    r.Register<OrrinAudio::SoundForEvent>("OrrinAudio::SoundForEvent");
    r.Register<OrrinAudio::SoundOnEnableDisable>("OrrinAudio::SoundOnEnableDisable");
    r.Register<OrrinAudio::Muffle>("OrrinAudio::Muffle");
}

} // namespace Framework
