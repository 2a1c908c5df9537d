// Sections: the backend class · opening and resetting · buffers · voices
#include "platform/audio/openal/OpenALBackend.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {
namespace {

// ---- the backend class ---------------------------------------------------------------------
class OpenALBackend final : public IAudioBackend {
public:
    ~OpenALBackend() override;
    bool Open(const AudioConfiguration& configuration, const std::string& deviceName, std::string& error);

    const char* Name() const override { return "OpenAL"; }
    bool IsSilent() const override { return false; }
    bool Reset(const AudioConfiguration& configuration) override;
    int OutputSampleRate() const override;

    AudioVoiceId AcquireVoice() override;
    void ReleaseVoice(AudioVoiceId voice) override;
    void StartVoice(AudioVoiceId voice, const AudioClip& clip, int offsetFrames, const AudioVoiceParams& params) override;
    void UpdateVoice(AudioVoiceId voice, const AudioVoiceParams& params) override;
    void SeekVoice(AudioVoiceId voice, int offsetFrames) override;
    bool IsVoicePlaying(AudioVoiceId voice) const override;
    void BeginFrame() override;
    void EndFrame() override;

    OpenALBackendInfo info;

private:
    struct Voice {
        ALuint source = 0;
        ALuint filter = 0;
        bool inUse = false;
        bool held = false;    // paused by the world or by a zero pitch
        bool hasClip = false;
        float cutoff = -1.0f; // last applied
    };
    // One uploaded clip. The instance id and version tell whether the upload still matches the
    // clip, and the Ref going null tells CollectBuffers that the clip is gone.
    struct Buffer {
        Ref<AudioClip> clip;
        std::uint64_t clipId = 0;
        std::uint32_t version = 0;
        ALuint id = 0;
    };
    bool MakeContext(const AudioConfiguration& configuration);
    void DestroyVoices();
    void Current() const;
    ALuint BufferFor(const AudioClip& clip);
    void Apply(Voice& v, const AudioVoiceParams& params);
    void CollectBuffers();
    Voice* Get(AudioVoiceId voice);

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<Voice> voices;
    std::vector<Buffer> buffers;
    std::vector<ALuint> retired; // buffers to delete once no source uses them
    int framesSinceCollect = 0;

    // EFX entry points, fetched in Open and left null without the extension. Check
    // info.lowPassFilters before calling them, since it is true only when all four were found.
    LPALGENFILTERS genFilters = nullptr;
    LPALDELETEFILTERS deleteFilters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;
};

// ---- opening and resetting -----------------------------------------------------------------
void FillAttributes(const AudioConfiguration& c, ALCint (&attrs)[5]) {
    // Both limits keep the arithmetic sane: the buffer size is raised to at least 16, so a zero
    // can't divide, and the refresh is at least 1. For example, 48000 Hz with 1024 frames gives
    // 46.875, rounded to 47 mixing periods per second.
    int rate = std::clamp(c.sampleRate, 8000, 192000);
    int refresh = std::max(1, static_cast<int>(std::lround(rate / static_cast<double>(std::max(16, c.dspBufferSize)))));
    attrs[0] = ALC_FREQUENCY;
    attrs[1] = rate;
    attrs[2] = ALC_REFRESH;
    attrs[3] = refresh;
    // A zero ends the attribute list that OpenAL reads.
    attrs[4] = 0;
}

bool OpenALBackend::Open(const AudioConfiguration& configuration, const std::string& deviceName, std::string& error) {
    device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        error = deviceName.empty() ? "OpenAL could not open the default sound device"
                                   : "OpenAL could not open the sound device '" + deviceName + "'";
        return false;
    }
    // The context comes before the extension lookup because alGetProcAddress is called with it
    // current. On failure the device is closed and nulled, so the destructor returns at once
    // instead of closing it again.
    if (!MakeContext(configuration)) {
        error = "OpenAL opened the sound device but could not create a context on it";
        alcCloseDevice(device);
        device = nullptr;
        return false;
    }
    if (alcIsExtensionPresent(device, "ALC_EXT_EFX")) {
        genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
        deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
        filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
        filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    }
    info.lowPassFilters = genFilters && deleteFilters && filteri && filterf;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    info.deviceName = name ? name : "";
    return true;
}

bool OpenALBackend::MakeContext(const AudioConfiguration& configuration) {
    ALCint attrs[5];
    FillAttributes(configuration, attrs);
    context = alcCreateContext(device, attrs);
    if (!context) return false;
    alcMakeContextCurrent(context);
    alDistanceModel(AL_NONE); // the audio world applies roll-off itself
    // The sample rate is read back from the device, which may not grant the one requested, while
    // the refresh rate is simply the value asked for.
    info.sampleRate = OutputSampleRate();
    info.refreshRate = attrs[3];
    return true;
}

// Order matters: sources go before buffers, because OpenAL refuses to delete a buffer that is
// still attached to a source. The context is then made non-current before it is destroyed, and the
// device closes last.
OpenALBackend::~OpenALBackend() {
    if (!device) return;
    if (context) {
        Current();
        DestroyVoices();
        for (auto& b : buffers) alDeleteBuffers(1, &b.id);
        for (ALuint id : retired) alDeleteBuffers(1, &id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    alcCloseDevice(device);
}

// OpenAL calls act on whichever context is current, so methods call this before touching sources
// in case other code switched it.
void OpenALBackend::Current() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
}

void OpenALBackend::DestroyVoices() {
    for (auto& v : voices) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
        if (v.filter && deleteFilters) deleteFilters(1, &v.filter);
    }
    voices.clear();
}

// An in-place reset keeps the sources, so voice ids stay good. The fallback builds a new context
// on the same device and drops every voice, after which old ids find nothing in Get. Uploaded
// buffers survive both ways because they belong to the device, not to the context.
bool OpenALBackend::Reset(const AudioConfiguration& configuration) {
    Current();
    ALCint attrs[5];
    FillAttributes(configuration, attrs);
    // With ALC_SOFT_HRTF the device can be reset in place; otherwise the context is rebuilt.
    if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) {
        auto reset = reinterpret_cast<LPALCRESETDEVICESOFT>(alcGetProcAddress(device, "alcResetDeviceSOFT"));
        if (reset && reset(device, attrs)) {
            info.sampleRate = OutputSampleRate();
            info.refreshRate = attrs[3];
            return true;
        }
    }
    DestroyVoices();
    ALCcontext* old = context;
    alcMakeContextCurrent(nullptr);
    // The old context is destroyed only once the new one exists, so a failed rebuild can go back
    // to it, though with an empty voice pool.
    if (!MakeContext(configuration)) {
        context = old;
        alcMakeContextCurrent(context);
        return false;
    }
    alcDestroyContext(old);
    return true;
}

int OpenALBackend::OutputSampleRate() const {
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    return rate;
}

// ---- buffers -------------------------------------------------------------------------------
ALuint OpenALBackend::BufferFor(const AudioClip& clip) {
    // An upload is reused while the clip's version is unchanged. A changed version remembers the
    // entry in slot, so the new upload replaces it rather than adding a second one for the same
    // clip. Returns 0 when there is nothing to play or the upload fails.
    const std::uint64_t id = clip.GetInstanceID();
    Buffer* slot = nullptr;
    for (auto& b : buffers)
        if (b.clipId == id && b.clip) {
            if (b.version == clip.Version()) return b.id;
            slot = &b;
            break;
        }
    const int frames = clip.samples();
    const int ch = clip.channels();
    if (frames <= 0) return 0;
    std::vector<std::int16_t> converted;
    const std::int16_t* data = nullptr;
    // 16-bit data is uploaded directly. Float data is converted into a temporary, which can be
    // freed afterwards because alBufferData copies the samples.
    if (!clip.Pcm16Data().empty()) {
        data = clip.Pcm16Data().data();
    } else {
        const auto& f = clip.FloatData();
        if (f.size() < static_cast<size_t>(frames) * ch) return 0;
        converted.resize(static_cast<size_t>(frames) * ch);
        for (size_t i = 0; i < converted.size(); ++i)
            converted[i] = AudioClip::ToPcm16(f[i]);
        data = converted.data();
    }
    ALuint buffer = 0;
    // Clears any earlier error, so the check after the upload reports only these calls.
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, ch == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data,
                 static_cast<ALsizei>(static_cast<size_t>(frames) * ch * sizeof(std::int16_t)), clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    if (slot) {
        // Other voices may still be playing the old data, so its buffer is queued for
        // CollectBuffers instead of being deleted here. Had the upload failed, the entry would
        // have kept its old version and the next start would try again.
        retired.push_back(slot->id);
        slot->id = buffer;
        slot->version = clip.Version();
    } else {
        buffers.push_back({const_cast<AudioClip*>(&clip), id, clip.Version(), buffer});
    }
    return buffer;
}

void OpenALBackend::CollectBuffers() {
    // Buffers of clips that are gone, and replaced ones, go once no source holds them.
    for (auto& b : buffers)
        if (!b.clip) {
            retired.push_back(b.id);
            b.id = 0;
        }
    std::erase_if(buffers, [](const Buffer& b) { return b.id == 0; });
    // Deleting is also the test for use: OpenAL reports an error for a buffer still attached to a
    // source, and such ids wait for the next pass. The error is cleared before each attempt so one
    // failure isn't blamed on the next id.
    std::vector<ALuint> keep;
    for (ALuint id : retired) {
        alGetError();
        alDeleteBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) keep.push_back(id);
    }
    retired = std::move(keep);
}

// ---- voices --------------------------------------------------------------------------------
OpenALBackend::Voice* OpenALBackend::Get(AudioVoiceId voice) {
    if (voice < 0 || voice >= static_cast<int>(voices.size()) || !voices[voice].inUse) return nullptr;
    return &voices[voice];
}

// Released slots are reused with their source and filter, so new OpenAL objects are made only when
// all voices are taken. Returns -1 when the device won't give another source.
AudioVoiceId OpenALBackend::AcquireVoice() {
    Current();
    for (size_t i = 0; i < voices.size(); ++i)
        if (!voices[i].inUse) {
            voices[i].inUse = true;
            return static_cast<AudioVoiceId>(i);
        }
    Voice v;
    alGetError();
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) return -1;
    // Positions are relative to the listener, so the direction set in Apply needs no listener
    // position. The maximum gain is raised because OpenAL's default of 1 would cut off the gains
    // up to 4 that Apply allows.
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(v.source, AL_MAX_GAIN, 4.0f);
    if (info.lowPassFilters) {
        genFilters(1, &v.filter);
        filteri(v.filter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    }
    v.inUse = true;
    voices.push_back(v);
    return static_cast<AudioVoiceId>(voices.size() - 1);
}

void OpenALBackend::ReleaseVoice(AudioVoiceId voice) {
    Voice* v = Get(voice);
    if (!v) return;
    Current();
    // Detaching the buffer lets CollectBuffers delete it later. The cutoff of -1 matches no real
    // cutoff, so the next user's first Apply sets the filter again instead of inheriting this
    // one's.
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    v->inUse = false;
    v->hasClip = false;
    v->held = false;
    v->cutoff = -1.0f;
}

// Pushes all parameters to the source and then starts or pauses it if the hold state changed.
// StartVoice relies on that last step to begin playback.
void OpenALBackend::Apply(Voice& v, const AudioVoiceParams& p) {
    alSourcef(v.source, AL_GAIN, std::clamp(p.gain, 0.0f, 4.0f));
    alSourcef(v.source, AL_PITCH, std::clamp(p.pitch, 0.01f, 8.0f));
    alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // Directions shorter than 1 lean towards straight ahead, which OpenAL hears as centred.
    Vector3 d = p.direction;
    float len2 = glm::dot(d, d);
    // For a direction with no forward part the added z restores unit length: (0.6, 0, 0) has a
    // squared length of 0.36, so z becomes 0.8. A zero vector ends up straight ahead.
    if (len2 > 1.0f) d /= std::sqrt(len2);
    else d.z += std::sqrt(1.0f - len2);
    alSource3f(v.source, AL_POSITION, d.x, d.y, -d.z); // OpenAL looks down -Z
    // The filter is touched only when the cutoff changes. At or below 0, or from 22000 Hz up, it
    // is taken off the source altogether.
    if (info.lowPassFilters && v.cutoff != p.lowPassCutoff) {
        v.cutoff = p.lowPassCutoff;
        if (p.lowPassCutoff <= 0.0f || p.lowPassCutoff >= 22000.0f) {
            alSourcei(v.source, AL_DIRECT_FILTER, AL_FILTER_NULL);
        } else {
            // EFX's low-pass is a shelf at 5 kHz: take the gain a one-pole low-pass at the
            // cutoff would have there.
            float ratio = 5000.0f / p.lowPassCutoff;
            filterf(v.filter, AL_LOWPASS_GAIN, 1.0f);
            // At a cutoff of 5000 Hz the ratio is 1 and the high-frequency gain about 0.71; at
            // 1000 Hz the ratio is 5 and the gain about 0.2. The filter is attached again
            // afterwards because a source takes over filter settings only when AL_DIRECT_FILTER is
            // set.
            filterf(v.filter, AL_LOWPASS_GAINHF, std::clamp(1.0f / std::sqrt(1.0f + ratio * ratio), 0.0f, 1.0f));
            alSourcei(v.source, AL_DIRECT_FILTER, static_cast<ALint>(v.filter));
        }
    }
    // The pitch sent above never drops below 0.01, so a pitch of zero would still creep forward;
    // it is paused instead.
    bool hold = p.paused || p.pitch <= 0.0001f;
    if (hold != v.held && v.hasClip) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (hold && state == AL_PLAYING)
            alSourcePause(v.source);
        else if (!hold && (state == AL_PAUSED || state == AL_INITIAL))
            alSourcePlay(v.source); // a voice the device already finished is not started over
    }
    v.held = hold;
}

void OpenALBackend::StartVoice(AudioVoiceId voice, const AudioClip& clip, int offsetFrames,
                               const AudioVoiceParams& params) {
    Voice* v = Get(voice);
    if (!v) return;
    Current();
    ALuint buffer = BufferFor(clip);
    // A buffer can't be swapped on a playing or paused source. Rewinding also puts the source in
    // the initial state, from which Apply is willing to play it.
    alSourceRewind(v->source);
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    v->hasClip = buffer != 0;
    // Pretending the voice was held makes an unheld start look like a release, so Apply calls
    // play. When the parameters do hold it, Apply sees no change and the code below parks the
    // source at its offset.
    v->held = true; // Apply starts it unless it is held
    if (!v->hasClip) return;
    alSourcei(v->source, AL_SAMPLE_OFFSET, std::max(0, offsetFrames));
    v->hasClip = true;
    Apply(*v, params);
    if (v->held) {
        // Held from the start: playing then pausing keeps the offset for UnPause.
        alSourcePlay(v->source);
        alSourcePause(v->source);
    }
}

void OpenALBackend::UpdateVoice(AudioVoiceId voice, const AudioVoiceParams& params) {
    if (Voice* v = Get(voice)) Apply(*v, params);
}

void OpenALBackend::SeekVoice(AudioVoiceId voice, int offsetFrames) {
    if (Voice* v = Get(voice); v && v->hasClip) alSourcei(v->source, AL_SAMPLE_OFFSET, std::max(0, offsetFrames));
}

// Asks the device, so a voice that reached its end reports false, and so does a paused one.
bool OpenALBackend::IsVoicePlaying(AudioVoiceId voice) const {
    if (voice < 0 || voice >= static_cast<int>(voices.size()) || !voices[voice].inUse) return false;
    Current();
    ALint state = AL_STOPPED;
    alGetSourcei(voices[voice].source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenALBackend::BeginFrame() {
    Current();
    alcSuspendContext(context); // parameter changes of a frame apply together
}

void OpenALBackend::EndFrame() {
    alcProcessContext(context);
    // Clearing out buffers makes several OpenAL calls per retired id, so it runs once in 120
    // frames, about every two seconds at 60 frames per second.
    if (++framesSinceCollect >= 120) {
        framesSinceCollect = 0;
        CollectBuffers();
    }
}

} // namespace

std::unique_ptr<IAudioBackend> CreateOpenALBackend(const AudioConfiguration& configuration,
                                                   const std::string& deviceName, std::string& error) {
    auto backend = std::make_unique<OpenALBackend>();
    if (!backend->Open(configuration, deviceName, error)) return nullptr;
    return backend;
}

// The class is local to this source file, so callers holding only the interface get its facts
// through this cast.
bool DescribeOpenALBackend(const IAudioBackend& backend, OpenALBackendInfo& out) {
    auto* al = dynamic_cast<const OpenALBackend*>(&backend);
    if (!al) return false;
    out = al->info;
    return true;
}

} // namespace Engine
