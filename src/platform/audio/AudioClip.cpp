/*
 * Serves sound data of two kinds: buffers sized by Create and filled by SetData, and samples
 * synthesised from a recipe. Recipe samples come either at once through EnsureLoaded or later from
 * a loader job that RequestAudioData submits and Adopt takes over. The recipe and variant can
 * change at any time, so loadedFrom, loadedVariant and state together decide whether the cached
 * samples still match. version goes up with each load, write or reset, which is how a backend
 * learns that its copy is old.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/SoundLoader.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// Out-of-range arguments are pulled in: a negative length gives an empty clip, 6 channels become 2
// and a frequency of 0 becomes 1. Storage is frames times channels, so 100 stereo frames take 200
// values.
std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency,
                                             AudioSampleFormat format) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->madeInCode = true;
    clip->codeFrames = std::max(0, lengthSamples);
    clip->codeChannels = std::clamp(channels, 1, 2);
    clip->codeFrequency = std::max(1, frequency);
    clip->sampleFormat = format;
    size_t n = static_cast<size_t>(clip->codeFrames) * clip->codeChannels;
    if (format == AudioSampleFormat::Float32)
        clip->floatData.assign(n, 0.0f);
    else
        clip->pcmData.assign(n, 0);
    clip->state = AudioDataLoadState::Loaded;
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromRecipe(std::string name, SoundRecipe& recipe, int variant) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->recipe = &recipe;
    clip->variant = variant;
    return clip;
}

void AudioClip::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("recipe", recipe);
    f("variant", variant);
    if (f.IsLoading()) Forget();
}

// Leaves the sample vectors as they are; the Unloaded state alone marks them stale, and the next
// load replaces them. Clearing checkedFor makes samples() validate the recipe again, which matters
// when the same recipe object was edited.
void AudioClip::Forget() {
    state = AudioDataLoadState::Unloaded;
    loadedFrom = nullptr;
    checkedFor = nullptr;
    job.reset();
    ++version;
}

bool AudioClip::EnsureLoaded() const {
    if (madeInCode) return true;
    const SoundRecipe* r = recipe.Get();
    if (!r) return false;
    // A failure is remembered like a success, so a bad recipe is neither synthesised nor logged
    // again on each call. Only an unfinished job falls through to the load below.
    if (loadedFrom == r && loadedVariant == variant && state != AudioDataLoadState::Unloaded) {
        if (state != AudioDataLoadState::Loading) return state == AudioDataLoadState::Loaded;
        if (job && job->done.load(std::memory_order_acquire)) return Adopt(*job);
    }
    job.reset(); // wanted now: made here, and a copy still on its way goes to waste
    pcmData.clear(); // the backend converts these floats itself
    // Recorded before the result is known, so that a failed load also counts as done for this
    // recipe and variant.
    loadedFrom = r;
    loadedVariant = variant;
    state = AudioDataLoadState::Loading;
    bool ok = SoundLoader::LoadSamples(*r, variant, floatData);
    state = ok ? AudioDataLoadState::Loaded : AudioDataLoadState::Failed;
    if (!ok) Log::Error("AudioClip '" + GetName() + "' has no sound: its recipe is invalid", this);
    ++version;
    return ok;
}

bool AudioClip::Adopt(SoundJob& done) const {
    floatData = std::move(done.samples);
    pcmData = std::move(done.pcm);
    state = done.ok ? AudioDataLoadState::Loaded : AudioDataLoadState::Failed;
    if (!done.ok) Log::Error("AudioClip '" + GetName() + "' has no sound: its recipe is invalid", this);
    // `done` is the object that job points to, and this may destroy it, so it comes after the last
    // read.
    job.reset();
    ++version;
    return state == AudioDataLoadState::Loaded;
}

bool AudioClip::LoadAudioData() { return EnsureLoaded(); }

bool AudioClip::RequestAudioData() {
    if (madeInCode) return true;
    SoundLoader* loader = SoundLoader::Current();
    const SoundRecipe* r = recipe.Get();
    if (!loader || !r) return EnsureLoaded();
    // If the recipe or variant changed while a job was running, this test fails and a new job
    // replaces the old one, whose samples are then never adopted.
    if (loadedFrom == r && loadedVariant == variant && state != AudioDataLoadState::Unloaded) {
        if (state != AudioDataLoadState::Loading) return state == AudioDataLoadState::Loaded;
        if (job) return job->done.load(std::memory_order_acquire) && Adopt(*job);
    }
    if (samples() <= 0) return EnsureLoaded(); // an invalid recipe is reported here, not on the worker
    loadedFrom = r;
    loadedVariant = variant;
    state = AudioDataLoadState::Loading;
    job = loader->Submit(*r, variant);
    return false;
}

void AudioClip::HurryAudioData() const {
    SoundLoader* loader = SoundLoader::Current();
    if (loader && job && state == AudioDataLoadState::Loading) loader->Hurry(job);
}

// For example, 24000 frames at 48000 Hz last 0.5 seconds. A clip without a recipe has frequency 0
// and so length 0.
float AudioClip::length() const {
    int f = frequency();
    return f > 0 ? static_cast<float>(samples()) / static_cast<float>(f) : 0.0f;
}

int AudioClip::samples() const {
    if (madeInCode) return codeFrames;
    const SoundRecipe* r = recipe.Get();
    if (!r) return 0;
    // An invalid recipe makes an empty clip; found out once per recipe, without synthesising.
    if (checkedFor != r) {
        checkedFor = r;
        checkedValid = r->Validate().empty();
        if (!checkedValid) EnsureLoaded(); // logs the problems once and marks the clip failed
    }
    return checkedValid ? r->SampleFrames() : 0;
}

// Code-made clips are left alone because there is no recipe to make their samples from again.
// clear() keeps the capacity, so shrink_to_fit asks for the memory back.
void AudioClip::UnloadAudioData() {
    if (madeInCode) return;
    floatData.clear();
    floatData.shrink_to_fit();
    pcmData.clear();
    pcmData.shrink_to_fit();
    Forget();
}

int AudioClip::frequency() const {
    if (madeInCode) return codeFrequency;
    const SoundRecipe* r = recipe.Get();
    return r ? r->sampleRate : 0;
}

int AudioClip::channels() const {
    if (madeInCode) return codeChannels;
    const SoundRecipe* r = recipe.Get();
    return r ? std::clamp(r->channels, 1, 2) : 1;
}

const std::vector<float>& AudioClip::FloatData() const {
    EnsureLoaded();
    return floatData;
}

// Empty for a recipe clip that was synthesised by EnsureLoaded, which makes floats only; callers
// must then use FloatData.
const std::vector<std::int16_t>& AudioClip::Pcm16Data() const {
    EnsureLoaded();
    return pcmData;
}

bool AudioClip::GetData(float* out, int frameCount, int offsetSamples) const {
    if (!EnsureLoaded()) return false;
    const int ch = channels();
    const int frames = samples();
    if (frameCount < 0 || offsetSamples < 0 || offsetSamples + frameCount > frames) return false;
    // Offsets count frames, not values: frame 10 of a stereo clip starts at value 20.
    const size_t from = static_cast<size_t>(offsetSamples) * ch;
    const size_t n = static_cast<size_t>(frameCount) * ch;
    // Recipe clips are read from the floats whatever sampleFormat says. In 16-bit clips a
    // full-scale 1.0 is stored as 32767 and reads back as about 0.99997.
    if (sampleFormat == AudioSampleFormat::Float32 || !madeInCode)
        std::copy_n(floatData.begin() + from, n, out);
    else
        for (size_t i = 0; i < n; ++i) out[i] = pcmData[from + i] / 32768.0f;
    return true;
}

bool AudioClip::SetData(const float* data, int frameCount, int offsetSamples) {
    if (!madeInCode) {
        Log::Error("AudioClip '" + GetName() + "': SetData works only on clips made with Create", this);
        return false;
    }
    if (frameCount < 0 || offsetSamples < 0 || offsetSamples + frameCount > codeFrames) {
        Log::Error("AudioClip '" + GetName() + "': SetData of " + std::to_string(frameCount) + " frames at " +
                       std::to_string(offsetSamples) + " does not fit in " + std::to_string(codeFrames),
                   this);
        return false;
    }
    const size_t from = static_cast<size_t>(offsetSamples) * codeChannels;
    const size_t n = static_cast<size_t>(frameCount) * codeChannels;
    // Floats are stored unclamped, while ToPcm16 limits them: 1.5 stays 1.5 in a float clip and
    // becomes 32767 in a 16-bit one.
    if (sampleFormat == AudioSampleFormat::Float32)
        std::copy_n(data, n, floatData.begin() + from);
    else
        for (size_t i = 0; i < n; ++i)
            pcmData[from + i] = ToPcm16(data[i]);
    ++version;
    return true;
}

} // namespace Engine
