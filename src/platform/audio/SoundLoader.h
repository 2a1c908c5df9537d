// SoundLoader: where recipe clips get their samples without holding up a frame. Synthesis runs
// on one worker thread; finished samples are kept in a cache folder ("<data>/cache/sounds"),
// keyed by the recipe's content, the variant and the synthesiser's build, so later starts only
// read them back and an edited recipe is synthesised again. The worker only fills sample
// buffers: clips take them over on the main thread (AudioClip::RequestAudioData), and the
// device upload stays where the backend already does it.
//
// One loader is the process's current one; without it clips synthesise where they are asked.
// Tests make a manual loader and run its jobs one by one.
#pragma once

#include "platform/audio/SoundRecipe.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine {

// One recipe variant to turn into samples. The recipe is a copy, so content may change while
// the worker reads it; `samples` and `ok` belong to the worker until `done` is set.
struct SoundJob {
    SoundRecipe recipe;
    int variant = 0;
    std::vector<float> samples;
    std::vector<std::int16_t> pcm; // the same as the device takes them
    bool ok = false;
    std::atomic<bool> done{false};
};

class SoundLoader {
public:
    enum class Mode { Thread, Manual };
    explicit SoundLoader(Mode mode = Mode::Thread);
    ~SoundLoader(); // jobs not started are dropped; stops being the current loader
    SoundLoader(const SoundLoader&) = delete;
    SoundLoader& operator=(const SoundLoader&) = delete;

    static SoundLoader* Current();
    static void SetCurrent(SoundLoader* loader);

    // Where samples are cached; empty (the default) keeps none.
    static void SetCacheFolder(std::string folder);
    // The cache file of a recipe variant (empty without a cache folder).
    static std::string CacheFileFor(const SoundRecipe& recipe, int variant);
    // Samples of a recipe variant: an intact cache file's, else synthesised (and cached). Any
    // thread, as long as nobody changes the recipe meanwhile. False when the recipe is invalid.
    static bool LoadSamples(const SoundRecipe& recipe, int variant, std::vector<float>& out);

    // Queues a variant of a (copied) recipe.
    std::shared_ptr<SoundJob> Submit(const SoundRecipe& recipe, int variant);
    // Moves a queued job to the front (a sound that is already wanted goes before the rest);
    // nothing when it is running or done.
    void Hurry(const std::shared_ptr<SoundJob>& job);
    // Manual mode: does the oldest queued job now; false when none is queued.
    bool RunOne();
    std::size_t Queued() const;

private:
    std::shared_ptr<SoundJob> Take(bool wait);
    static void Do(SoundJob& job);
    void Work();

    const Mode mode;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<SoundJob>> queue;
    bool stopping = false;
    std::thread worker;
};

} // namespace Engine
