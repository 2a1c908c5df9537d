// A routine that fades an audio source's volume linearly to a target over a duration (scaled
// frame time), for content and cinematics.
#pragma once

#include "platform/routines/Routine.h"
#include "platform/routines/RoutineScheduler.h"

namespace Engine {
class AudioSource;
class Component;
} // namespace Engine

namespace OrrinAudio {

class FadeAudioSource {
public:
    // From the source's volume now to targetVolume; ends early when the source dies.
    static Engine::Routine StartFade(Engine::Ref<Engine::AudioSource> audioSource, float duration, float targetVolume);
    // Runs StartFade on `host` (the routine ends with the host).
    static Engine::RoutineHandle Start(Engine::Component& host, Engine::AudioSource& audioSource, float duration,
                                       float targetVolume);
};

} // namespace OrrinAudio
