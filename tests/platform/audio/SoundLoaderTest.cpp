// Recipe samples off the main thread: the sample cache (round trip, damaged files, edited
// recipes) and clips played before their samples are ready.
#include "AudioTestSupport.h"
#include "JsonFields.h"
#include "RecipeExamples.h"

#include "platform/audio/SoundLoader.h"
#include "platform/core/CacheFile.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using namespace Engine;
using namespace AudioTest;
namespace fs = std::filesystem;

namespace {

// Builds a recipe the way content does, by running its Fields over JSON, so the loader tests work
// on the same values as the synthesis tests. The caller owns the result.
std::unique_ptr<SoundRecipe> Example(const char* name) {
    auto r = std::make_unique<SoundRecipe>();
    r->SetName(name);
    // The entry is copied out because the parsed document is a temporary that dies at the end of
    // this statement; a plain reference into it would dangle while Fields reads.
    const Json fields = Json::parse(EXAMPLE_RECIPES)[name];
    JsonLoad load(fields); // reads through a pointer: the JSON outlives it
    r->Fields(load);
    return r;
}

// Gives the reference samples straight from Synthesise, with neither loader nor cache between. The
// tests compare against them with plain equality, which works because the same recipe and variant
// give identical floats.
std::vector<float> Render(const SoundRecipe& r, int variant) {
    std::vector<float> out;
    EXPECT_TRUE(r.Synthesise(variant, out));
    return out;
}

// Converts with the clip's own ToPcm16, so a comparison shows that the 16-bit data came from the
// right floats; it doesn't check the rounding itself.
std::vector<std::int16_t> Pcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> out;
    for (float v : samples) out.push_back(AudioClip::ToPcm16(v));
    return out;
}

// Gives each test a cache folder of its own, named after the process so that test programs running
// side by side don't touch each other's files. The folder setting is static and outlasts the
// fixture, so the destructor replaces it before deleting the folder.
struct SoundCache : ::testing::Test {
    fs::path folder = fs::path(::testing::TempDir()) / ("sound_cache_" + std::to_string(::getpid()));
    SoundCache() {
        // Process numbers come round again, so files left by a run that was killed are cleared
        // first. Otherwise a load meant to miss the cache could find an old file.
        fs::remove_all(folder);
        SoundLoader::SetCacheFolder(folder.string());
    }
    ~SoundCache() override {
        SoundLoader::SetCacheFolder("");
        fs::remove_all(folder);
    }
};

// The first load finds an empty folder, so it has to synthesise and leave a file behind. After
// that the test changes the file behind the loader's back and tells from the samples whether they
// were read or made again.
TEST_F(SoundCache, SamplesComeBackFromTheCacheAndADamagedFileIsMadeAgain) {
    auto r = Example("chop");
    const std::vector<float> expected = Render(*r, 2);
    std::vector<float> out;
    ASSERT_TRUE(SoundLoader::LoadSamples(*r, 2, out));
    EXPECT_EQ(out, expected);
    const std::string file = SoundLoader::CacheFileFor(*r, 2);
    ASSERT_TRUE(fs::exists(file));

    // What the cache holds is what comes back (a marked file of the right size stands in).
    const std::vector<float> marked(expected.size(), 0.25f);
    // A constant 0.25 can't be mistaken for the chop, so getting it back proves that the file was
    // read. It has the full sample count because a file of another size is refused, as the last
    // damage case shows.
    ASSERT_TRUE(WriteCacheFile(file, marked.data(), marked.size() * sizeof(float)));
    ASSERT_TRUE(SoundLoader::LoadSamples(*r, 2, out));
    EXPECT_EQ(out, marked);

    const std::size_t bytes = expected.size() * sizeof(float);
    // The chop is 11025 mono samples, or 44100 bytes. Torn cuts the file to 22050 bytes, scribbled
    // overwrites the byte at 14700 and leaves the size alone, and the short one is written
    // properly with 44096 bytes, so only its length gives it away.
    struct Case {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"torn", [&] { fs::resize_file(file, bytes / 2); }},
        {"empty", [&] { fs::resize_file(file, 0); }},
        {"scribbled",
         [&] {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(bytes / 3));
             f.put('\x5a');
         }},
        {"whole but short", [&] { WriteCacheFile(file, expected.data(), bytes - sizeof(float)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the first round the file still holds the marked samples, so these two loads return
        // 0.25s. That is why the samples are compared only after the damage, when they have to be
        // synthesised.
        ASSERT_TRUE(SoundLoader::LoadSamples(*r, 2, out));
        ASSERT_TRUE(SoundLoader::LoadSamples(*r, 2, out)); // the file as the last load left it
        c.damage();
        ASSERT_TRUE(SoundLoader::LoadSamples(*r, 2, out));
        EXPECT_EQ(out, expected) << "synthesised again, sample for sample";
        // Right samples alone would not show that the file was repaired, since each load could
        // synthesise anew. Reading the file directly proves that the load wrote it back whole.
        std::vector<std::uint8_t> payload;
        ASSERT_TRUE(ReadCacheFile(file, payload)) << "and the file made whole";
        EXPECT_EQ(payload.size(), bytes);
    }
}

TEST_F(SoundCache, AnEditedRecipeOrAnotherVariantMissesTheCache) {
    auto base = Example("chop");
    std::vector<float> out;
    ASSERT_TRUE(SoundLoader::LoadSamples(*base, 1, out));
    const std::string baseFile = SoundLoader::CacheFileFor(*base, 1);

    // The worker's copy of a recipe has the same key, music (a sequence) included: the key is
    // the content, not the object, and the copy leaves nothing out.
    const Json examples = Json::parse(EXAMPLE_RECIPES);
    for (const auto& item : examples.items()) {
        SCOPED_TRACE(item.key());
        auto original = Example(item.key().c_str());
        SoundRecipe copy;
        copy.CopySoundFrom(*original);
        EXPECT_EQ(SoundLoader::CacheFileFor(copy, 1), SoundLoader::CacheFileFor(*original, 1));
    }

    // Each case changes one thing against variant 1 of the chop: volume 0.9 to 0.5, seed 11 to 12,
    // first pitch 180 to 190, second decay 0.06 to 0.07. If the example recipe took on one of
    // these values, that case would no longer be an edit and would fail.
    struct Case {
        const char* name;
        int variant;
        std::function<void(SoundRecipe&)> edit;
    } cases[] = {
        {"variant", 2, [](SoundRecipe&) {}},
        {"volume", 1, [](SoundRecipe& r) { r.volume = 0.5f; }},
        {"seed", 1, [](SoundRecipe& r) { r.seed = 12; }},
        {"layer pitch", 1, [](SoundRecipe& r) { r.layers[0].frequency = 190.0f; }},
        {"envelope", 1, [](SoundRecipe& r) { r.layers[1].envelope.decay = 0.07f; }},
        {"filter", 1, [](SoundRecipe& r) { r.layers[1].filter.type = SoundFilterType::HighPass; }},
        {"layer added", 1, [](SoundRecipe& r) { r.layers.push_back(r.layers[2]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundRecipe edited;
        edited.CopySoundFrom(*base);
        c.edit(edited);
        EXPECT_NE(SoundLoader::CacheFileFor(edited, c.variant), baseFile);
        // The base recipe's file is still in the folder, so this also shows that the edited sound
        // is not served the old samples.
        ASSERT_TRUE(SoundLoader::LoadSamples(edited, c.variant, out));
        EXPECT_EQ(out, Render(edited, c.variant));
    }
}

// A device that is heard, a manual loader the test steps, frames of 20 ms.
struct Waiting : AudioFixture {
    // In manual mode the samples are made only when the test calls RunOne, so each test decides in
    // which frame a clip becomes ready, with no thread timing involved.
    SoundLoader loader{SoundLoader::Mode::Manual};
    // Filled in the order of the RecipeClip calls, which is how the tests find a clip's recipe:
    // recipes[2] belongs to the third clip. Holding pointers keeps each recipe at its address
    // while the list grows.
    std::vector<std::unique_ptr<SoundRecipe>> recipes;
    Waiting() {
        Null().SetHeard(true);
        SoundLoader::SetCurrent(&loader);
    }
    AudioClip* RecipeClip(const char* example, int variant = 0) {
        recipes.push_back(Example(example));
        clips.push_back(AudioClip::FromRecipe(example, *recipes.back(), variant));
        return clips.back().get();
    }
    void RunAll() {
        while (loader.RunOne()) {}
    }
};

// Frames of 20 ms set the waits. The loop and the clang are asked for at the start, the pop after
// three frames, and the samples are made after one more. By then the clang has waited 80 ms and
// the pop 20 ms, so the limit for a late effect has to lie between the two.
TEST_F(Waiting, LoopsStartWhenReadyWhereTheyHaveGotToAndLateEffectsAreLeftOut) {
    AudioClip* engine = RecipeClip("truckEngine");
    AudioClip* late = RecipeClip("clang");
    AudioClip* soon = RecipeClip("lootPop", 1);
    AudioSource* loop = Source("engine", engine);
    loop->loop = true;
    AudioSource* fx = Source("fx");
    loop->Play();
    fx->PlayOneShot(late);
    Frames(3);
    EXPECT_EQ(Null().PlayingCount(), 0) << "nothing is heard before its samples exist";
    EXPECT_EQ(engine->loadState(), AudioDataLoadState::Loading);
    EXPECT_TRUE(loop->isPlaying()) << "the source keeps its time meanwhile";
    EXPECT_EQ(loader.Queued(), 2u);

    fx->PlayOneShot(soon);
    Frames(1);
    // Making the samples starts nothing by itself; the sources pick them up in the frame that
    // follows.
    RunAll();
    Frames(1);
    const auto* heard = Null().FindPlaying(engine);
    ASSERT_NE(heard, nullptr);
    EXPECT_NEAR(heard->startOffset, loop->time() * engine->frequency(), 2.0) << "from where the loop has got to";
    // Without this the check above would also pass if both the offset and the source's time had
    // stayed at zero.
    EXPECT_GT(heard->startOffset, 0);
    EXPECT_EQ(Null().FindPlaying(late), nullptr) << "waited 80 ms: left out";
    EXPECT_NE(Null().FindPlaying(soon), nullptr) << "waited 20 ms: played";
    EXPECT_EQ(engine->FloatData(), Render(*recipes[0], 0));
    EXPECT_EQ(soon->FloatData(), Render(*recipes[2], 1));
    EXPECT_EQ(soon->Pcm16Data(), Pcm16(Render(*recipes[2], 1))) << "ready for the device as well";

    // Ready clips start at once from then on.
    fx->PlayOneShot(late);
    Frames(1);
    EXPECT_NE(Null().FindPlaying(late), nullptr);
    EXPECT_EQ(loader.Queued(), 0u);
}

// Clips are queued as they load; one that a source already wants goes before the rest (the
// music of a first start used to wait behind every effect loaded before it).
TEST_F(Waiting, AClipThatIsPlayedGoesBeforeTheClipsNobodyPlaysYet) {
    AudioClip* first = RecipeClip("clang");
    AudioClip* second = RecipeClip("chop", 1);
    AudioClip* music = RecipeClip("truckEngine");
    // A request returns false while the samples are not there, and it queues the clip. The music
    // is asked for last, so plain queue order would make it third.
    for (AudioClip* c : {first, second, music}) EXPECT_FALSE(c->RequestAudioData());
    AudioSource* loop = Source("music", music);
    loop->loop = true;
    loop->Play();
    Frames(1);
    // A single step, so only one clip can be made here. That it is the music shows that the
    // playing source moved it to the front; the other two stay queued.
    ASSERT_TRUE(loader.RunOne());
    Frames(1);
    EXPECT_NE(Null().FindPlaying(music), nullptr) << "made first, heard at once";
    EXPECT_EQ(first->loadState(), AudioDataLoadState::Loading);
    EXPECT_EQ(loader.Queued(), 2u);
    RunAll();
    EXPECT_TRUE(first->RequestAudioData());
    EXPECT_TRUE(second->RequestAudioData());
}

TEST_F(Waiting, AClipWantedAtOnceIsMadeThereAndInvalidRecipesFailWithoutTheWorker) {
    AudioClip* clip = RecipeClip("chop", 3);
    EXPECT_FALSE(clip->RequestAudioData());
    EXPECT_FALSE(clip->RequestAudioData());
    EXPECT_EQ(loader.Queued(), 1u) << "asked for once";
    // Makes the samples on the calling thread although the job from the first request is still
    // queued. That job is run below, and its result arrives when the clip already has data.
    ASSERT_TRUE(clip->LoadAudioData());
    EXPECT_EQ(clip->FloatData(), Render(*recipes[0], 3));
    // Taking the late result would change the version, and a device that had already taken the
    // clip's data would see it as new. The request after RunAll gives the clip its chance to pick
    // the result up.
    const std::uint32_t version = clip->Version();
    RunAll();
    EXPECT_TRUE(clip->RequestAudioData());
    EXPECT_EQ(clip->Version(), version) << "the loader's late copy is not taken";
    EXPECT_TRUE(clip->Pcm16Data().empty()) << "the backend converts the floats made here";

    SoundRecipe broken; // no length
    LogCapture log;
    auto bad = AudioClip::FromRecipe("bad", broken);
    // The recipe is refused at the request itself. The queue was emptied by RunAll above, so a
    // count of 0 means that no job was made for it.
    EXPECT_FALSE(bad->RequestAudioData());
    EXPECT_EQ(bad->loadState(), AudioDataLoadState::Failed);
    EXPECT_EQ(loader.Queued(), 0u);
    AudioSource* s = Source("bad", bad.get());
    s->Play();
    Frames(2);
    EXPECT_EQ(Null().PlayingCount(), 0);
}

TEST(SoundLoaderThread, TheWorkerMakesTheSameSamples) {
    auto r = Example("lootPop");
    // The temporary loader is destroyed at the end of this statement while the job it returned
    // lives on, so a job must not depend on its loader still being there.
    auto job = std::make_unique<SoundLoader>()->Submit(*r, 2); // the loader may go before its jobs
    SoundLoader loader;
    auto kept = loader.Submit(*r, 2);
    while (!kept->done.load()) std::this_thread::yield();
    // The worker fills in the result on its own thread, so ok and samples may be read only once
    // done has been seen as true, which the loop above waits for.
    EXPECT_TRUE(kept->ok);
    EXPECT_EQ(kept->samples, Render(*r, 2));
}

} // namespace
