// The audio types as content loads them: a recipe, clips that name it, and a mixer bundle
// whose exposed parameters reach its groups.
#include "AudioTestSupport.h"

#include "platform/content/AssetDatabase.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Engine;
using namespace AudioTest;

namespace {

// Writes a small content tree into a temporary folder, loads it through an AssetDatabase and
// checks that the references between the files resolve. The test puts all files in place before it
// creates the database, then follows two chains: from a clip to its recipe and on to samples, and
// from a mixer's exposed parameter to the group it drives. Load errors are gathered along the way
// and must be empty at the end.
struct ContentFolder {
    // The process id keeps test processes running side by side from writing into, or deleting,
    // each other's folder.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("scrapwood-audio-" + std::to_string(getpid()));
    ContentFolder() { std::filesystem::create_directories(root); }
    // Runs on an early return from a failed ASSERT as well, so the tree does not stay behind.
    ~ContentFolder() { std::filesystem::remove_all(root); }
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::path p = root / name;
        // Names may contain folders, such as Sounds/Recipes/Step, and an ofstream does not create
        // them.
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is
        // written out before Write returns.
        std::ofstream(p) << text;
    }
};

TEST(AudioContent, RecipesClipsAndMixersLoadFromContent) {
    Log::SetConsoleEnabled(false);
    RegisterAudioTypes();
    ContentFolder content;
    content.Write("Sounds/Recipes/Step.asset.json", R"({"type": "Engine.SoundRecipe", "fields": {
        "sampleRate": 22050, "duration": 0.12, "pitchJitter": 2,
        "layers": [{"wave": "Noise", "frequency": 1200, "length": 0.05,
                    "envelope": {"attack": 0.002, "decay": 0.05, "sustain": 0},
                    "filter": {"type": "LowPass", "cutoff": 900}}]}})");
    content.Write("Sounds/Step1.asset.json",
                  R"({"type": "Engine.AudioClip", "fields": {"recipe": {"asset": "Sounds/Recipes/Step"}}})");
    content.Write("Sounds/Step2.asset.json", R"({"type": "Engine.AudioClip",
        "fields": {"recipe": {"asset": "Sounds/Recipes/Step"}, "variant": 1}})");
    // One file holds three assets, addressed by the file's path plus their key, as in
    // Audio/Mixer/Master. That is how the groups and the mixer refer to each other.
    content.Write("Audio/Mixer.asset.json", R"({"assets": {
        "Master": {"type": "Engine.AudioMixerGroup", "fields": {"name": "Master"}},
        "Music": {"type": "Engine.AudioMixerGroup",
                  "fields": {"name": "Music", "parent": {"asset": "Audio/Mixer/Master"}, "volume": -6}},
        "Main": {"type": "Engine.AudioMixer", "fields": {
            "groups": [{"asset": "Audio/Mixer/Master"}, {"asset": "Audio/Mixer/Music"}],
            "exposedParameters": [
                {"name": "MusicVol", "group": {"asset": "Audio/Mixer/Music"}, "target": "Volume"},
                {"name": "MuffleFreq", "group": {"asset": "Audio/Mixer/Music"}, "target": "LowPassCutoff"}]}}}})");

    std::vector<std::string> errors;
    AssetDatabase::Options options;
    options.registerAsMain = false;
    options.strict = true;
    // The sink captures the vector by reference, so the vector is declared before the database and
    // outlives it.
    options.errorSink = [&](const std::string& e) { errors.push_back(e); };
    AssetDatabase db(content.root.string(), options);

    auto* step1 = db.Load<AudioClip>("Sounds/Step1");
    auto* step2 = db.Load<AudioClip>("Sounds/Step2");
    ASSERT_TRUE(step1 && step2);
    EXPECT_EQ(step1->frequency(), 22050);
    // 0.12 s at 22050 Hz is 2646 samples. The length is read before LoadAudioData is called, so it
    // must not depend on that call.
    EXPECT_EQ(step1->samples(), 2646);
    ASSERT_TRUE(step1->LoadAudioData());
    ASSERT_TRUE(step2->LoadAudioData());
    EXPECT_NE(step1->FloatData(), step2->FloatData()) << "two variants of one recipe";

    auto* mixer = db.Load<AudioMixer>("Audio/Mixer/Main");
    ASSERT_NE(mixer, nullptr);
    AudioMixerGroup* music = mixer->FindGroup("Music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(mixer->master(), mixer->FindGroup("Master"));
    EXPECT_EQ(music->volume, -6.0f);
    EXPECT_TRUE(mixer->SetFloat("MuffleFreq", 150.0f));
    EXPECT_EQ(music->ChainCutoff(), 150.0f);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
