/*
 * Fades a source's volume frame by frame in a coroutine that holds the source by Ref and checks it
 * again after each wait, as it can die in between.
 */
#include "audio/FadeAudioSource.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace OrrinAudio {

Engine::Routine FadeAudioSource::StartFade(Engine::Ref<Engine::AudioSource> audioSource, float duration,
                                           float targetVolume) {
    if (!audioSource) co_return;
    const float start = audioSource->volume;
    float t = 0.0f;
    while (t < duration) {
        Engine::World* w = audioSource->world();
        t += w ? w->time.deltaTime : 0.0f;
        // Start 0.8, target 0.2, duration 2: at t = 0.5 the volume is 0.65. The last step may
        // overshoot the duration; the clamp makes it land on the target.
        audioSource->volume = start + Engine::Mathf::Clamp01(t / duration) * (targetVolume - start);
        co_await Engine::NextFrame{};
        if (!audioSource) co_return;
    }
}

Engine::RoutineHandle FadeAudioSource::Start(Engine::Component& host, Engine::AudioSource& audioSource, float duration,
                                             float targetVolume) {
    return Engine::StartRoutine(host, StartFade(&audioSource, duration, targetVolume));
}

} // namespace OrrinAudio
