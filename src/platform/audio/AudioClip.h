// AudioClip: PCM sound data (mono or stereo, 16-bit or float, interleaved) with its length,
// sample rate and channel count. Content clips name a SoundRecipe and a variant and are
// synthesised on first need (LoadAudioData, or when a real backend first plays them), so
// length, frequency and channels are known without synthesising. Code may also create clips
// and fill them with SetData. Backends re-upload a clip whenever `Version()` changes.
// With a current SoundLoader, RequestAudioData has the samples made off the main thread.
#pragma once

#include "platform/audio/SoundRecipe.h"
#include "platform/core/Asset.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct SoundJob;

enum class AudioSampleFormat { Float32, Pcm16 };
inline EnumNames EnumNamesOf(AudioSampleFormat) {
    static const char* n[] = {"Float32", "Pcm16"};
    return {n, 2};
}

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

class AudioClip : public Asset {
public:
    // Content: the recipe and which of its variants this clip is.
    Ref<SoundRecipe> recipe;
    int variant = 0;

    // A silent clip of `lengthSamples` frames for code to fill (like the engine's Create).
    static std::unique_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency,
                                             AudioSampleFormat format = AudioSampleFormat::Float32);
    // A clip synthesised from a recipe (which must outlive the clip's first load).
    static std::unique_ptr<AudioClip> FromRecipe(std::string name, SoundRecipe& recipe, int variant = 0);

    float length() const;      // seconds
    int samples() const;       // frames per channel
    int frequency() const;     // Hz
    int channels() const;
    AudioSampleFormat format() const { return sampleFormat; }
    AudioDataLoadState loadState() const { return state; }

    // Synthesises a recipe clip now; true when the data is ready (always for code-made clips).
    bool LoadAudioData();
    // Without waiting: true when the data is ready. Otherwise the current SoundLoader is asked
    // for it (once) and a later call, on the main thread, takes it over; without a loader this
    // loads now, like LoadAudioData. loadState() tells waiting (Loading) from Failed.
    bool RequestAudioData();
    // While Loading: has the loader make this clip's samples before the other clips it waits on.
    void HurryAudioData() const;
    // Drops synthesised data (a recipe edited at run time is read again on the next load).
    void UnloadAudioData();
    // Copies frames starting at `offsetSamples` into `out` (interleaved, as floats); false when
    // the range does not fit or the data could not be loaded.
    bool GetData(float* out, int frameCount, int offsetSamples) const;
    // Overwrites frames from `offsetSamples`; false (with a log line) when the range does not fit.
    bool SetData(const float* data, int frameCount, int offsetSamples);

    // Raw storage for backends; loads on demand. Code-made clips fill the one of their format;
    // recipe clips always have floats, and 16-bit samples too when the loader made them (so the
    // device upload needs no conversion on the main thread).
    const std::vector<float>& FloatData() const;
    const std::vector<std::int16_t>& Pcm16Data() const;
    static std::int16_t ToPcm16(float v) {
        return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    std::uint32_t Version() const { return version; }

    void Fields(FieldVisitor& f) override;

private:
    bool EnsureLoaded() const;
    bool Adopt(SoundJob& done) const;
    void Forget();

    int codeFrames = 0, codeChannels = 1, codeFrequency = 44100; // clips made in code
    AudioSampleFormat sampleFormat = AudioSampleFormat::Float32;
    mutable std::vector<float> floatData;
    mutable std::vector<std::int16_t> pcmData;
    mutable AudioDataLoadState state = AudioDataLoadState::Unloaded;
    mutable const SoundRecipe* loadedFrom = nullptr;
    mutable int loadedVariant = 0;
    mutable const SoundRecipe* checkedFor = nullptr;
    mutable bool checkedValid = false;
    mutable std::shared_ptr<SoundJob> job; // samples being made by the loader
    mutable std::uint32_t version = 1;
    bool madeInCode = false;
};

} // namespace Engine
