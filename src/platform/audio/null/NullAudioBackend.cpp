/*
 * Stands in for a sound device by recording what each voice was last told instead of playing it. A
 * voice id is an index into one vector whose slots are reused after release, so ids stay valid
 * while the vector grows. StartVoice, UpdateVoice and SeekVoice go through Get and do nothing for
 * an id that is out of range or released. No time passes here: a started voice counts as playing
 * until it is released.
 */
#include "platform/audio/null/NullAudioBackend.h"

#include "platform/audio/AudioClip.h"

namespace Engine {

bool NullAudioBackend::Reset(const AudioConfiguration& configuration) {
    if (configuration.sampleRate <= 0 || configuration.dspBufferSize <= 0) return false;
    config = configuration;
    ++resets;
    return true;
}

NullAudioBackend::Voice* NullAudioBackend::Get(AudioVoiceId voice) {
    if (voice < 0 || voice >= static_cast<int>(voices.size()) || !voices[voice].inUse) return nullptr;
    return &voices[voice];
}

AudioVoiceId NullAudioBackend::AcquireVoice() {
    for (size_t i = 0; i < voices.size(); ++i)
        if (!voices[i].inUse) {
            // Wiping the slot resets the start count and clip left by its previous user, which
            // stay readable after a release until this point.
            voices[i] = Voice{};
            voices[i].inUse = true;
            return static_cast<AudioVoiceId>(i);
        }
    voices.push_back(Voice{});
    voices.back().inUse = true;
    return static_cast<AudioVoiceId>(voices.size() - 1);
}

void NullAudioBackend::ReleaseVoice(AudioVoiceId voice) {
    if (Voice* v = Get(voice)) {
        v->inUse = false;
        v->playing = false;
    }
}

void NullAudioBackend::StartVoice(AudioVoiceId voice, const AudioClip& clip, int offsetFrames,
                                  const AudioVoiceParams& params) {
    Voice* v = Get(voice);
    if (!v) return;
    v->clip = const_cast<AudioClip*>(&clip);
    v->clipName = clip.GetName();
    v->startOffset = offsetFrames;
    v->params = params;
    v->playing = true;
    v->starts++;
}

void NullAudioBackend::UpdateVoice(AudioVoiceId voice, const AudioVoiceParams& params) {
    if (Voice* v = Get(voice)) v->params = params;
}

void NullAudioBackend::SeekVoice(AudioVoiceId voice, int offsetFrames) {
    if (Voice* v = Get(voice)) v->startOffset = offsetFrames;
}

// Pausing is only a recorded parameter here, so a paused voice still counts as playing.
bool NullAudioBackend::IsVoicePlaying(AudioVoiceId voice) const {
    if (voice < 0 || voice >= static_cast<int>(voices.size())) return false;
    return voices[voice].inUse && voices[voice].playing;
}

const NullAudioBackend::Voice* NullAudioBackend::FindPlaying(const AudioClip* clip) const {
    for (const auto& v : voices)
        if (v.inUse && v.playing && v.clip.Get() == clip) return &v;
    return nullptr;
}

int NullAudioBackend::PlayingCount() const {
    int n = 0;
    for (const auto& v : voices) n += v.inUse && v.playing;
    return n;
}

} // namespace Engine
