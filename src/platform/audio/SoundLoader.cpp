/*
 * Turns sound recipes into float and 16-bit samples and keeps the floats in cache files. Submit
 * queues a job under the mutex; Take removes it, for the worker thread in Work or for the caller
 * in RunOne, and Do fills in the results and then raises `done`. Another thread may read the
 * results only after it has seen `done`. The cache folder is shared by all loaders and read
 * without a lock, so it has to be set before jobs are submitted.
 */
#include "platform/audio/SoundLoader.h"

#include "platform/audio/AudioClip.h"
#include "platform/core/CacheFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Engine {

namespace {
SoundLoader* current = nullptr;
std::string cacheFolder;

// Hashes every field a recipe's Fields visits, names and list lengths included, so any edit
// of the content gives another key.
class FieldHasher final : public FieldVisitor {
public:
    std::uint64_t hash;
    explicit FieldHasher(std::uint64_t seed) : hash(seed) {}
    // Save mode makes Fields hand its values out rather than take new ones in, so hashing leaves
    // the recipe as it was.
    Mode GetMode() const override { return Mode::Save; }

    void Value(const char* n, bool& v) override { Mix(n, &v, sizeof v); }
    void Value(const char* n, int& v) override { Mix(n, &v, sizeof v); }
    void Value(const char* n, std::int64_t& v) override { Mix(n, &v, sizeof v); }
    void Value(const char* n, float& v) override { Mix(n, &v, sizeof v); }
    void Value(const char* n, double& v) override { Mix(n, &v, sizeof v); }
    void Value(const char* n, std::string& v) override { Mix(n, v.data(), v.size()); }
    void Value(const char* n, Vector2& v) override { Mix(n, &v, sizeof v); }
    void Value(const char* n, Vector3& v) override { Mix(n, &v, sizeof v); }
    void Value(const char* n, Vector4& v) override { Mix(n, &v, sizeof v); }
    void Value(const char* n, Quaternion& v) override { Mix(n, &v, sizeof v); }
    void EnumValue(const char* n, int& v, const EnumNames*) override { Mix(n, &v, sizeof v); }
    void Reference(const char* n, Object*& target, Acceptor, const char*) override {
        // A reference adds only its target's name, not the target's content; a null one counts as
        // an empty name.
        const std::string& to = target ? target->GetName() : std::string();
        Mix(n, to.data(), to.size());
    }
    bool BeginRecord(const char* n) override {
        Mix(n, "{", 1);
        return true;
    }
    void EndRecord() override { Mix(nullptr, "}", 1); }
    bool BeginList(const char* n, std::size_t& count) override {
        Mix(n, &count, sizeof count);
        return true;
    }
    void EndList() override { Mix(nullptr, "]", 1); }

private:
    void Mix(const char* name, const void* data, std::size_t size) {
        // The terminating zero is hashed as well, so a name and the data after it cannot run
        // together: "ab" with "c" differs from "a" with "bc".
        if (name) hash = CacheHash(name, std::strlen(name) + 1, hash);
        hash = CacheHash(data, size, hash);
    }
};
} // namespace

SoundLoader::SoundLoader(Mode m) : mode(m) {
    // Started in the body, once the members are built, because Work uses the mutex and queue at
    // once.
    if (mode == Mode::Thread) worker = std::thread([this] { Work(); });
}

SoundLoader::~SoundLoader() {
    {
        // `stopping` changes under the lock so that the worker cannot miss it between its check
        // and its sleep. Queued jobs are dropped, but one already taken is finished before join
        // returns.
        std::lock_guard lock(mutex);
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
    if (current == this) current = nullptr;
}

SoundLoader* SoundLoader::Current() { return current; }
void SoundLoader::SetCurrent(SoundLoader* loader) { current = loader; }

void SoundLoader::SetCacheFolder(std::string folder) { cacheFolder = std::move(folder); }

std::string SoundLoader::CacheFileFor(const SoundRecipe& recipe, int variant) {
    // An empty path tells LoadSamples to neither read nor write a cache file.
    if (cacheFolder.empty()) return {};
    // The synthesiser's build stands for its version: a new build synthesises afresh.
    const char* version = SoundRecipe::SynthesiserVersion();
    FieldHasher hasher(CacheHash(version, std::strlen(version)));
    hasher.Value("variant", variant);
    const_cast<SoundRecipe&>(recipe).Fields(hasher); // a saving visit changes nothing
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.pcm", static_cast<unsigned long long>(hasher.hash));
    return cacheFolder + "/" + name;
}

bool SoundLoader::LoadSamples(const SoundRecipe& recipe, int variant, std::vector<float>& out) {
    const std::string file = CacheFileFor(recipe, variant);
    if (!file.empty() && recipe.Validate().empty()) {
        const std::size_t count =
            static_cast<std::size_t>(recipe.SampleFrames()) * std::clamp(recipe.channels, 1, 2);
        std::vector<std::uint8_t> bytes;
        // The size must match exactly: 44100 frames in stereo need 88200 floats, or 352800 bytes.
        // A file of another length is ignored, and the sound is synthesised and written again.
        if (ReadCacheFile(file, bytes) && bytes.size() == count * sizeof(float)) {
            out.resize(count);
            std::memcpy(out.data(), bytes.data(), bytes.size());
            return true;
        }
    }
    if (!recipe.Synthesise(variant, out)) return false;
    if (!file.empty()) WriteCacheFile(file, out.data(), out.size() * sizeof(float));
    return true;
}

std::shared_ptr<SoundJob> SoundLoader::Submit(const SoundRecipe& recipe, int variant) {
    auto job = std::make_shared<SoundJob>();
    // The job gets its own copy, so the caller may change or drop its recipe while the worker is
    // busy.
    job->recipe.CopySoundFrom(recipe);
    job->recipe.SetName(recipe.GetName());
    job->variant = variant;
    {
        std::lock_guard lock(mutex);
        queue.push_back(job);
    }
    wake.notify_one();
    return job;
}

void SoundLoader::Hurry(const std::shared_ptr<SoundJob>& job) {
    std::lock_guard lock(mutex);
    auto it = std::find(queue.begin(), queue.end(), job);
    // A job already taken is no longer in the queue, and one at the front is next anyway.
    if (it == queue.end() || it == queue.begin()) return;
    std::shared_ptr<SoundJob> wanted = std::move(*it);
    queue.erase(it);
    queue.push_front(std::move(wanted));
}

std::shared_ptr<SoundJob> SoundLoader::Take(bool wait) {
    std::unique_lock lock(mutex);
    // The condition is checked again after each wake-up, so a spurious one does not end the wait.
    if (wait) wake.wait(lock, [this] { return stopping || !queue.empty(); });
    if (stopping || queue.empty()) return nullptr;
    auto job = std::move(queue.front());
    queue.pop_front();
    return job;
}

bool SoundLoader::RunOne() {
    // In thread mode the worker alone takes jobs, so calling this does nothing.
    if (mode != Mode::Manual) return false;
    auto job = Take(false);
    if (!job) return false;
    Do(*job);
    return true;
}

void SoundLoader::Do(SoundJob& job) {
    job.ok = LoadSamples(job.recipe, job.variant, job.samples);
    if (job.ok) {
        job.pcm.resize(job.samples.size());
        std::transform(job.samples.begin(), job.samples.end(), job.pcm.begin(), AudioClip::ToPcm16);
    }
    // Stored last and with release order, so a thread that reads true with acquire order also sees
    // `ok`, `samples` and `pcm` complete.
    job.done.store(true, std::memory_order_release);
}

std::size_t SoundLoader::Queued() const {
    std::lock_guard lock(mutex);
    return queue.size();
}

void SoundLoader::Work() {
    // Take moves the queue's reference out, so a use count of 1 means this loop alone holds the
    // job. A waiting Take returns null only when the loader is stopping, which ends the thread.
    while (auto job = Take(true)) {
        // A job nobody holds any more (its clip was unloaded or is gone) is not worth doing.
        if (job.use_count() > 1)
            Do(*job);
        else
            job->done.store(true, std::memory_order_release);
    }
}

} // namespace Engine
