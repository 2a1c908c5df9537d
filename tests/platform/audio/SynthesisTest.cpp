// Recipes: determinism, envelope shapes, lengths, pitch, filters, loops, errors, and the
// game's kinds of sound.
#include "AudioTestSupport.h"
#include "JsonFields.h"
#include "RecipeExamples.h"

#include <cmath>

using namespace Engine;
using namespace AudioTest;

namespace {

// The JSON is needed only during this call. Callers pass temporaries, so the recipe must hold its
// own values by the time it is returned. The name matters where a test looks for it in a logged
// error.
std::unique_ptr<SoundRecipe> FromJson(const Json& j, const char* name = "test") {
    auto r = std::make_unique<SoundRecipe>();
    r->SetName(name);
    JsonLoad load(j);
    r->Fields(load);
    return r;
}

// A failed synthesis is reported as a test failure but doesn't stop the test, and the list comes
// back empty.
std::vector<float> Render(const SoundRecipe& r, int variant = 0) {
    std::vector<float> out;
    EXPECT_TRUE(r.Synthesise(variant, out));
    return out;
}

// Rising zero crossings per second of a mono signal.
float MeasuredFrequency(const std::vector<float>& s, int sampleRate, size_t from, size_t to) {
    int crossings = 0;
    // Counting only the way up gives one count per cycle, for any wave that crosses zero once each
    // way.
    for (size_t i = from + 1; i < to; ++i) crossings += s[i - 1] < 0.0f && s[i] >= 0.0f;
    // Over 8000 samples at 16000 Hz one crossing counts for 2 Hz, so the tolerance of 4 Hz used
    // below allows for two crossings lost at the edges of a note.
    return crossings * sampleRate / static_cast<float>(to - from);
}

TEST(SoundEnvelope, LevelsAtKnownTimes) {
    SoundEnvelope e{0.1f, 0.2f, 0.5f, 0.3f, 1.0f};
    struct Case {
        float t, gate, level;
    } cases[] = {{-0.1f, 0.5f, 0.0f}, {0.0f, 0.5f, 0.0f},  {0.05f, 0.5f, 0.5f}, {0.1f, 0.5f, 1.0f},
                 {0.2f, 0.5f, 0.75f}, {0.3f, 0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {0.65f, 0.5f, 0.25f},
                 {0.8f, 0.5f, 0.0f},  {2.0f, 0.5f, 0.0f},  {0.05f, 0.05f, 0.5f}, {0.2f, 0.05f, 0.25f}};
    for (const Case& c : cases) EXPECT_NEAR(e.Level(c.t, c.gate), c.level, 1e-5f) << c.t << " gate " << c.gate;
    // With no attack the level must be 1 at time zero already, without dividing by the zero
    // length.
    SoundEnvelope percussive{0.0f, 1.0f, 0.0f, 0.0f, 2.0f};
    EXPECT_NEAR(percussive.Level(0.0f, 5.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(percussive.Level(0.5f, 5.0f), 0.25f, 1e-6f) << "curve 2 falls as (1 - t)^2";
}

TEST(SoundRecipe, SynthesisFollowsTheEnvelopeAndLength) {
    // A square wave is ±1, so every sample's size is the envelope level at its time.
    auto r = FromJson(Json::parse(R"({"sampleRate": 8000, "duration": 0.5, "layers": [
        {"wave": "Square", "frequency": 100, "length": 0.25,
         "envelope": {"attack": 0.05, "decay": 0.1, "sustain": 0.5, "release": 0.1}}]})"));
    EXPECT_EQ(r->SampleFrames(), 4000);
    std::vector<float> s = Render(*r);
    ASSERT_EQ(s.size(), 4000u);
    // Chosen to touch every stage at 8000 samples a second: 200 is mid-attack, 400 the peak, 800
    // mid-decay, 1200 and 2000 the sustain at 0.5. The gate closes at sample 2000, so 2400 is
    // halfway down the release and 2800 its end.
    for (int i : {1, 200, 400, 800, 1200, 2000, 2400, 2800, 3000, 3999}) {
        float t = i / 8000.0f;
        EXPECT_NEAR(std::fabs(s[i]), r->layers[0].envelope.Level(t, 0.25f), 1e-5f) << "at " << t << " s";
    }
    EXPECT_EQ(s[3500], 0.0f) << "silent after the release";

    // Stereo samples are interleaved, left first, so frame 400 sits at 800 and 801. That frame is
    // the envelope's peak, where a full right channel reads 1.
    r->channels = 2;
    r->layers[0].pan = 1.0f;
    s = Render(*r);
    ASSERT_EQ(s.size(), 8000u);
    EXPECT_NEAR(s[2 * 400], 0.0f, 1e-6f) << "hard right: nothing on the left";
    EXPECT_NEAR(std::fabs(s[2 * 400 + 1]), 1.0f, 1e-5f) << "full level on the right (clamped)";
}

TEST(SoundRecipe, SameRecipeGivesTheSameSamplesAndVariantsDiffer) {
    Json j = Json::parse(EXAMPLE_RECIPES)["footstep"];
    auto a = FromJson(j);
    auto b = FromJson(j);
    // Equality is exact on purpose: a cached file stands in for a synthesis only if the same
    // recipe and variant always give the same floats.
    EXPECT_EQ(Render(*a), Render(*b));
    EXPECT_EQ(Render(*a, 2), Render(*b, 2));
    EXPECT_NE(Render(*a, 1), Render(*a, 2));
    EXPECT_NE(Render(*a, 0), Render(*a, 1));
    EXPECT_EQ(Render(*a, 1).size(), Render(*a, 0).size()) << "jitter never changes the length";
    // The example has seed 8, so this is a real change.
    b->seed = 9;
    EXPECT_NE(Render(*a), Render(*b)) << "the seed chooses the noise";
}

// A step lasts 60 / 120 / 4 = 0.125 s, so each four-step note fills half a second, or 8000
// samples. The instrument's second layer starts muted, which leaves only the pitched layer to be
// measured.
TEST(SoundRecipe, NotesFollowTheGridAndTheirPitch) {
    auto r = FromJson(Json::parse(R"({"sampleRate": 16000, "sequence": {"tempo": 120, "stepsPerBeat": 4, "steps": 8,
        "tracks": [{"notes": "0:A5:4 4:A4:4", "instrument": [
            {"frequency": 440, "envelope": {"attack": 0, "release": 0}},
            {"frequency": 110, "fixedPitch": true, "volume": 0, "envelope": {"attack": 0, "release": 0}}]}]}})"));
    EXPECT_FLOAT_EQ(r->Length(), 1.0f) << "8 sixteenths at 120 bpm";
    std::vector<float> s = Render(*r);
    ASSERT_EQ(s.size(), 16000u);
    EXPECT_NEAR(MeasuredFrequency(s, 16000, 0, 8000), 880.0f, 4.0f) << "A5 for the first half second";
    EXPECT_NEAR(MeasuredFrequency(s, 16000, 8000, 16000), 440.0f, 4.0f) << "then A4";

    // Swaps which layer is heard, so the frequency measured next belongs to the fixed one alone.
    r->sequence.tracks[0].instrument[0].volume = 0.0f;
    r->sequence.tracks[0].instrument[1].volume = 1.0f;
    s = Render(*r);
    EXPECT_NEAR(MeasuredFrequency(s, 16000, 8000, 16000), 110.0f, 4.0f) << "a fixed pitch ignores the note";
}

TEST(SoundRecipe, FiltersShapeTheSpectrum) {
    auto r = FromJson(Json::parse(R"({"sampleRate": 16000, "duration": 0.5, "layers": [{"wave": "Noise", "frequency": 0}]})"));
    // Dividing by the level takes loudness out of the measure. A filter also removes energy, and
    // without the division a merely quieter sound would pass as a smoother one.
    auto roughness = [](const std::vector<float>& s) { // mean size of sample-to-sample steps
        double sum = 0, level = 0;
        for (size_t i = 1; i < s.size(); ++i) {
            sum += std::fabs(s[i] - s[i - 1]);
            level += std::fabs(s[i]);
        }
        return sum / level;
    };
    double white = roughness(Render(*r));
    r->layers[0].filter.type = SoundFilterType::LowPass;
    r->layers[0].filter.cutoff = 200.0f;
    double low = roughness(Render(*r));
    // The same layer is used again, so the high-pass replaces the low-pass and works on the same
    // noise.
    r->layers[0].filter.type = SoundFilterType::HighPass;
    r->layers[0].filter.cutoff = 5000.0f;
    double high = roughness(Render(*r));
    EXPECT_LT(low, white * 0.2) << "a low-pass smooths";
    EXPECT_GT(high, white * 1.2) << "a high-pass roughens";
}

TEST(SoundRecipe, LoopingRecipesHaveNoSeam) {
    Json examples = Json::parse(EXAMPLE_RECIPES);
    for (const char* name : {"truckEngine", "musicDriving", "musicOnFoot"}) {
        auto r = FromJson(examples[name], name);
        ASSERT_TRUE(r->loop);
        std::vector<float> s = Render(*r);
        ASSERT_GT(s.size(), 1000u);
        double typicalStep = 0;
        for (size_t i = 1; i < s.size(); ++i) typicalStep += std::fabs(s[i] - s[i - 1]);
        typicalStep /= s.size() - 1;
        // When a loop wraps, the last sample is followed by the first. These recipes are mono, so
        // the two are neighbours in time; in stereo they would belong to different channels.
        float seam = std::fabs(s.front() - s.back());
        // The jump at the wrap may be up to four times an average step, since steps vary within a
        // wave. The small constant keeps the limit from vanishing for a very quiet sound.
        EXPECT_LT(seam, 4.0 * typicalStep + 1e-3) << name << ": the end runs into the start";
    }
}

TEST(SoundRecipe, TheGamesKindsOfSoundAllSynthesise) {
    Json examples = Json::parse(EXAMPLE_RECIPES);
    // Keeps the loop below honest: a recipe lost from the examples would otherwise go unnoticed.
    ASSERT_EQ(examples.size(), 10u);
    for (auto& [name, j] : examples.items()) {
        auto r = FromJson(j, name.c_str());
        EXPECT_TRUE(r->Validate().empty()) << name;
        std::vector<float> s = Render(*r);
        ASSERT_EQ(s.size(), static_cast<size_t>(r->SampleFrames()) * r->channels) << name;
        float peak = 0;
        double energy = 0;
        for (float v : s) {
            // Stops at the first bad value, because a NaN would slip through the peak: max keeps
            // the old peak when the comparison with NaN is false.
            ASSERT_TRUE(std::isfinite(v)) << name;
            peak = std::max(peak, std::fabs(v));
            energy += v * v;
        }
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(peak, 0.2f) << name << " is audible";
        // The peak alone would accept a single click in silence; the root mean square asks for
        // sound over the clip as a whole.
        EXPECT_GT(std::sqrt(energy / s.size()), 0.01) << name;
    }
    auto music = FromJson(examples["musicDriving"]);
    EXPECT_NEAR(music->Length(), 32 * 60.0f / (140 * 4), 1e-5f);
}

TEST(SoundRecipe, BadRecipesSayWhatIsWrong) {
    auto r = FromJson(Json::parse(R"({"sequence": {"steps": 16, "tracks": [
        {"notes": "0:C3 4:H3:2", "instrument": [{"wave": "Saw"}]}]}})"), "Music/Bad");
    std::vector<std::string> problems = r->Validate();
    ASSERT_EQ(problems.size(), 1u);
    // Tracks, notes and columns count from 1 in messages, while steps count from 0. The second
    // note begins at the sixth character of the text, hence column 6.
    EXPECT_EQ(problems[0], "track 1: note 2 at column 6 ('4:H3:2'): unknown note 'H3'");

    // Each text breaks one rule and must give one problem. Step 16 is the first one outside a
    // 16-step grid, whose steps run from 0 to 15.
    struct Case {
        const char* notes;
        const char* problem;
    } cases[] = {{"16:C3", "step 16 is outside the 16-step grid"},
                 {"0:C3:0", "bad length '0'"},
                 {"0:C3:1:2", "bad velocity '2'"},
                 {"C3", "expected step:note[:length[:velocity]]"},
                 {"-1:C3", "bad step '-1'"}};
    for (const Case& c : cases) {
        r->sequence.tracks[0].notes = c.notes;
        problems = r->Validate();
        ASSERT_EQ(problems.size(), 1u) << c.notes;
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }

    LogCapture log;
    // Starts out filled, so finding it empty shows that a failed synthesis clears what the caller
    // passed in. The recipe still holds the notes of the last case above.
    std::vector<float> out{1.0f};
    EXPECT_FALSE(r->Synthesise(0, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SoundRecipe 'Music/Bad': track 1: note 1"));

    SoundRecipe empty;
    problems = empty.Validate();
    EXPECT_EQ(problems.size(), 2u) << "no length and nothing to play";
    // Both problems of the empty recipe are cured here, so the channel count is the only one left
    // to report.
    empty.duration = 1.0f;
    empty.channels = 3;
    empty.layers.emplace_back();
    problems = empty.Validate();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "channels must be 1 or 2, not 3");
}

TEST(SoundRecipe, FieldsKeepEveryValue) {
    Json source = Json::parse(EXAMPLE_RECIPES)["musicDriving"];
    auto original = FromJson(source);
    // The example leaves these fields unset, so a value that Fields failed to save would go
    // unnoticed. Setting them makes a loss audible in the samples compared below; two channels are
    // there so that the pan can show.
    original->channels = 2;
    original->pitchJitter = 1.0f;
    original->sequence.tracks[0].instrument[0].vibratoRate = 3.0f;
    original->sequence.tracks[0].instrument[0].vibratoDepth = 0.2f;
    original->sequence.tracks[0].instrument[0].pan = -0.5f;
    original->sequence.tracks[0].instrument[0].repeats = 2;
    original->sequence.tracks[0].instrument[0].repeatInterval = 0.05f;
    JsonSave save;
    original->Fields(save);
    auto copy = FromJson(save.root);
    EXPECT_EQ(Render(*original, 3), Render(*copy, 3));
}

TEST(AudioClip, RecipeClipsKnowTheirShapeBeforeSynthesis) {
    auto r = FromJson(Json::parse(EXAMPLE_RECIPES)["clang"]);
    auto clip = AudioClip::FromRecipe("clang", *r, 1);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    // 0.8 s at 44100 samples a second is 35280, worked out from the recipe alone.
    EXPECT_EQ(clip->samples(), 35280);
    EXPECT_NEAR(clip->length(), 0.8f, 1e-6f);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded) << "asking for the shape synthesises nothing";
    ASSERT_TRUE(clip->LoadAudioData());
    std::vector<float> part(100);
    ASSERT_TRUE(clip->GetData(part.data(), 100, 1000));
    EXPECT_EQ(part[0], Render(*r, 1)[1000]);
    // 35200 + 100 runs past 35280, and the read is refused as a whole.
    EXPECT_FALSE(clip->GetData(part.data(), 100, 35200)) << "past the end";

    SoundRecipe broken; // no length
    LogCapture log;
    auto bad = AudioClip::FromRecipe("bad", broken);
    EXPECT_EQ(bad->samples(), 0);
    EXPECT_EQ(bad->loadState(), AudioDataLoadState::Failed);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "AudioClip 'bad' has no sound"));
    EXPECT_EQ(bad->samples(), 0);
    // The first question about the clip logs the recipe's two problems and one line for the clip.
    // The second call to samples must add nothing, or a clip asked about in each frame would flood
    // the log.
    EXPECT_EQ(log.Count(LogLevel::Error), 3) << "reported once: two problems and the clip";
}

TEST(AudioClip, CodeClipsTakeDataThatFits) {
    auto clip = AudioClip::Create("tone", 4, 2, 8000, AudioSampleFormat::Pcm16);
    const float data[4] = {0.5f, -0.5f, 1.0f, -2.0f};
    // Writes two stereo frames from frame 1 on, so frame 0 stays silent. Read back from frame 0,
    // data[0] lands in back[2] and data[3], the -2, in back[5], where it is held at -1.
    EXPECT_TRUE(clip->SetData(data, 2, 1));
    float back[6] = {};
    ASSERT_TRUE(clip->GetData(back, 3, 0));
    EXPECT_EQ(back[0], 0.0f);
    EXPECT_NEAR(back[2], 0.5f, 1e-4f);
    EXPECT_NEAR(back[5], -1.0f, 1e-4f) << "16-bit data is clamped";
    LogCapture log;
    // Two frames from frame 3 would end at 5 in a clip of 4.
    EXPECT_FALSE(clip->SetData(data, 2, 3));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "does not fit"));
}

} // namespace
