#include "audio/AudioTypes.h"

#include "audio/AudioManager.h"
#include "audio/SoundEffect.h"
#include "platform/core/TypeRegistry.h"

namespace Framework {

void RegisterAudioTypes() {
    auto& r = Engine::TypeRegistry::Instance();
    r.Register<OrrinAudio::SoundEffect>("OrrinAudio::SoundEffect");
    r.Register<OrrinAudio::AudioManager>("OrrinAudio::AudioManager");
}

} // namespace Framework
