// The game's audio content: the mixer and its exposed parameters, the named sound set, every
// clip synthesised and measured (not silent, not clipping, no click at the end, loops seamless,
// little harsh top end), the resources' sounds and the manager on the application object.
#include "GameAudioContent.h"
#include "GameAudioTestSupport.h"
#include "SoundAnalysis.h"

#include "platform/audio/AudioClip.h"
#include "platform/content/AssetDatabase.h"

#include <cstdlib>

using namespace GameAudioTest;

namespace {

// Loads the game's real audio assets and checks both how they are connected and how the clips
// measure. The content folder comes from an environment variable, or is "content" under the
// working directory. The fixture opens a strict asset database on it and gathers its errors, which
// become failures when a test ends, so a test can fail although its own expectations hold. Two
// tests read the JSON themselves and then load the assets it names.
std::string ContentDir() {
    const char* dir = std::getenv("SCRAPWOOD_CONTENT_DIR");
    return dir ? dir : "content";
}

struct AudioContent : ::testing::Test {
    // Declared before the database, and so destroyed after it, because the database's error
    // callback writes into this list.
    std::vector<std::string> errors;
    std::unique_ptr<Engine::AssetDatabase> db;
    AudioContent() {
        Engine::Log::SetConsoleEnabled(false);
        // Comes before the database is opened, so the asset types are known by the time something
        // is loaded.
        RegisterTypes();
        Engine::AssetDatabase::Options options;
        // Keeps this database out of the main slot; the tests reach it through db alone.
        options.registerAsMain = false;
        options.strict = true;
        options.errorSink = [this](const std::string& e) { errors.push_back(e); };
        db = std::make_unique<Engine::AssetDatabase>(ContentDir(), options);
    }
    void TearDown() override {
        for (const auto& e : errors)
            ADD_FAILURE() << e;
    }
};

TEST_F(AudioContent, MixerExposesTheMusicVolumeAndTheMuffleOnTheMusicGroup) {
    auto* mixer = db->Load<Engine::AudioMixer>("Audio/Mixer/Main");
    ASSERT_NE(mixer, nullptr);
    Engine::AudioMixerGroup* master = mixer->master();
    Engine::AudioMixerGroup* music = mixer->FindGroup("Music");
    Engine::AudioMixerGroup* effects = mixer->FindGroup("Effects");
    // The checks below use all three pointers, so a missing group has to end the test here.
    ASSERT_TRUE(master && music && effects);
    EXPECT_EQ(master->GetName(), "Master");
    EXPECT_EQ(music->parent.Get(), master);
    EXPECT_EQ(effects->parent.Get(), master);
    float v = 1.0f;
    ASSERT_TRUE(mixer->GetFloat("MusicVol", v));
    ASSERT_TRUE(mixer->GetFloat("MuffleFreq", v));
    // Setting the exposed parameter must lower the cutoff on the Music group and leave Effects
    // fully open; a parameter attached to Master would muffle both.
    ASSERT_TRUE(mixer->SetFloat("MuffleFreq", 150.0f));
    EXPECT_EQ(music->ChainCutoff(), 150.0f);
    EXPECT_EQ(effects->ChainCutoff(), Engine::Decibels::OPEN_CUTOFF);
    // Takes the override back, so the mixer is left at its own value.
    mixer->ClearFloat("MuffleFreq");
}

TEST_F(AudioContent, EveryNamedSoundIsSetAndPlaysThroughTheEffectsGroup) {
    auto* sounds = db->Load<OrrinAudio::Sounds>("Audio/Sounds");
    ASSERT_NE(sounds, nullptr);
    ASSERT_TRUE(sounds->mixer);
    // Addresses of the references, so that one loop can cover them. In **ref the first star gives
    // the reference and the second the sound asset.
    const Engine::Ref<OrrinAudio::SoundEffect>* named[] = {
        &sounds->testSound,   &sounds->buttonClick,    &sounds->cantClick,
        &sounds->popUp,       &sounds->toolInfoPopUp,  &sounds->hitWood,
        &sounds->hitPlastic,  &sounds->hitMetal,       &sounds->hitTree,
        &sounds->destroyWood, &sounds->destroyPlastic, &sounds->destroyMetal,
        &sounds->destroyTree, &sounds->upgrade,        &sounds->upgradeCompleted,
        &sounds->lootTouch,   &sounds->lootDropSpawn,  &sounds->lootCounter,
        &sounds->whoosh};
    for (const auto* ref : named) {
        // Has to stop the test, since an unset reference is dereferenced on the next line.
        ASSERT_TRUE(*ref);
        const OrrinAudio::SoundEffect& e = **ref;
        EXPECT_FALSE(e.clips.empty()) << e.AssetPath();
        for (const auto& c : e.clips)
            EXPECT_TRUE(c) << e.AssetPath();
        // Compares the group objects themselves, so a group of the same name in another mixer
        // wouldn't pass.
        EXPECT_EQ(e.mixerAttach.Get(), sounds->mixer->FindGroup("Effects")) << e.AssetPath();
        EXPECT_GT(e.volume, 0.0f);
        EXPECT_LE(e.volume, 1.0f);
    }
    // Sounds in the world are placed; the interface is not.
    EXPECT_TRUE(sounds->hitWood->soundSettings3D);
    EXPECT_TRUE(sounds->lootDropSpawn->soundSettings3D);
    EXPECT_FALSE(sounds->buttonClick->soundSettings3D);
}

TEST_F(AudioContent, EveryClipSoundsCleanly) {
    // The names come from the folder, so a new clip is measured without being added here.
    for (const std::string& name : BundleNames(ContentDir(), "Audio/Clips")) {
        SCOPED_TRACE(name);
        auto* clip = db->Load<Engine::AudioClip>("Audio/Clips/" + name);
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(clip->LoadAudioData());
        // Samples are counted per channel and stored interleaved: 1000 samples in stereo need 2000
        // values.
        std::vector<float> data(static_cast<size_t>(clip->samples()) * clip->channels());
        ASSERT_TRUE(clip->GetData(data.data(), clip->samples(), 0));
        SoundStats s = Analyse(data, clip->channels(), clip->frequency());
        // A clip without a recipe counts as a one-shot and has to meet the stricter start and end
        // limits.
        const bool loop = clip->recipe && clip->recipe->loop;
        EXPECT_TRUE(s.finite);
        EXPECT_GT(s.peak, 0.2f) << "audible";
        EXPECT_LE(s.peak, 0.9f) << "headroom: never at full scale";
        // The average level has a window of its own, from -26 to -10 dB, because a single spike
        // could satisfy the peak limits in an otherwise faint clip.
        EXPECT_GT(s.rmsDb, -26.0f);
        EXPECT_LT(s.rmsDb, -10.0f) << "no sound far louder than the rest";
        EXPECT_LT(s.harshShare, 0.02f) << "little energy above 6 kHz";
        if (loop) {
            EXPECT_GE(s.seconds, 10.0f) << "music loops long enough not to grate";
            int last = clip->samples() - 1;
            // Compares the first channel of the last frame with that of the first. In stereo with
            // 1000 samples these are the values at 999 * 2 = 1998 and 0. A jump between them would
            // be heard at each repeat.
            EXPECT_LT(std::fabs(data[last * clip->channels()] - data[0]), 0.02f) << "seamless loop";
        } else {
            // Short sounds must be over quickly and begin and end near zero, since a sudden step
            // at either end is heard as a click.
            EXPECT_LE(s.seconds, 1.6f);
            EXPECT_LT(s.startLevel, 0.01f) << "starts at zero";
            EXPECT_LT(s.endLevel, 0.01f) << "no click at the end";
        }
    }
}

TEST_F(AudioContent, ResourcesHaveTheirHitDestroyAndCountSounds) {
    for (const char* resource : {"Wood", "Metal", "WoodenPlanks", "MetalParts", "Tire"}) {
        SCOPED_TRACE(resource);
        auto j = ReadJson(ContentDir() + "/Configs/Resources/" + resource + ".asset.json");
        ASSERT_TRUE(j.is_object());
        for (const char* field : {"hitSound", "destroySound", "countSound"}) {
            const auto& ref = j["fields"][field];
            ASSERT_TRUE(ref.is_object() && ref.contains("asset")) << field;
            auto* effect = db->Load<OrrinAudio::SoundEffect>(ref["asset"].get<std::string>());
            ASSERT_NE(effect, nullptr) << field;
            // Both sides are yes-or-no values, so one line covers both rules: hitSound and
            // destroySound must have 3D settings and countSound must not.
            EXPECT_EQ(effect->soundSettings3D.Get() != nullptr, std::string(field) != "countSound")
                << field << ": hits and breaks are placed in the world, counters are not";
        }
    }
}

TEST_F(AudioContent, TheApplicationObjectCarriesTheManager) {
    auto app = ReadJson(ContentDir() + "/Prefabs/App.prefab.json");
    ASSERT_TRUE(app.is_object());
    // Points into app, so app has to outlive it. The search covers the components of the direct
    // children, not of the root or of deeper levels.
    const nlohmann::ordered_json* manager = nullptr;
    for (const auto& child : app["children"])
        for (const auto& c : child["components"])
            if (c["type"] == "OrrinAudio.AudioManager") manager = &c;
    ASSERT_NE(manager, nullptr);
    const auto& f = (*manager)["fields"];
    for (const char* clip : {"carScene", "gameScene"})
        EXPECT_NE(db->Load<Engine::AudioClip>(f[clip]["asset"].get<std::string>()), nullptr) << clip;
    EXPECT_NE(db->Load<OrrinAudio::Sounds>(f["sfx"]["asset"].get<std::string>()), nullptr);
    EXPECT_NE(db->Load<Engine::HapticPatternSet>(f["hapticPatterns"]["asset"].get<std::string>()), nullptr);
    // The clips and sets above are named as assets; music is a reference of another kind, stored
    // under "ref", so its presence is checked and nothing is loaded.
    EXPECT_TRUE(f["music"].contains("ref"));
}

} // namespace
