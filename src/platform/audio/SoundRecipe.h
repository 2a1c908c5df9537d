// SoundRecipe: a small description of a sound that the engine synthesises into PCM, so content
// holds text instead of recorded audio. A recipe is a sum of layers (oscillators with envelope,
// sweep, vibrato, tremolo and a filter) plus an optional step sequence of notes played by
// instruments made of the same layers (short music loops).
//
// Synthesis is deterministic: the same recipe and variant give the same samples on every run.
// Variant 0 is the recipe as written; variants 1, 2, ... shift every pitch by a fixed random
// amount within ±pitchJitter semitones and draw different noise, for footsteps and hits that
// should not sound identical twice. Pitch jitter never changes the length.
//
// Times are seconds, frequencies hertz, volumes linear gains.
//
// Sections: enums · envelope, filter, layer · sequence · recipe
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Fields.h"

#include <string>
#include <vector>

namespace Engine {

// ---- enums ---------------------------------------------------------------------------------
enum class SoundWave { Sine, Square, Saw, Triangle, Noise };
inline EnumNames EnumNamesOf(SoundWave) {
    static const char* n[] = {"Sine", "Square", "Saw", "Triangle", "Noise"};
    return {n, 5};
}

// How a frequency moves from its start value to its end value over a layer's sounding time.
enum class SweepShape { Linear, Exponential };
inline EnumNames EnumNamesOf(SweepShape) {
    static const char* n[] = {"Linear", "Exponential"};
    return {n, 2};
}

enum class SoundFilterType { None, LowPass, HighPass };
inline EnumNames EnumNamesOf(SoundFilterType) {
    static const char* n[] = {"None", "LowPass", "HighPass"};
    return {n, 3};
}

// ---- envelope, filter, layer -----------------------------------------------------------------
// ADSR: rises linearly to 1 over `attack`, falls to `sustain` over `decay`, holds while the gate
// is open and falls to 0 over `release` once it closes. `curve` shapes decay and release:
// 1 is linear, larger values drop faster at first (percussive).
struct SoundEnvelope {
    float attack = 0.002f;
    float decay = 0.0f;
    float sustain = 1.0f; // level 0..1
    float release = 0.01f;
    float curve = 1.0f;

    // Level at `t` seconds after the note started, with the gate closing at `gate` seconds.
    float Level(float t, float gate) const;
    void Fields(FieldVisitor& f);
};

// Resonant low- or high-pass (biquad); the cutoff may sweep to `cutoffEnd` (0: no sweep).
struct SoundFilter {
    SoundFilterType type = SoundFilterType::None;
    float cutoff = 1000.0f;
    float cutoffEnd = 0.0f;
    float resonance = 0.707f; // Q
    void Fields(FieldVisitor& f);
};

struct SoundLayer {
    SoundWave wave = SoundWave::Sine;
    // For Noise, `frequency` is the rate at which a new random value is drawn (0: white noise),
    // which gives pitched, crunchy noise at low rates.
    float frequency = 440.0f;
    float frequencyEnd = 0.0f; // 0: no sweep
    SweepShape sweep = SweepShape::Exponential;
    float duty = 0.5f;         // Square: fraction of the period that is high
    float volume = 1.0f;
    float pan = 0.0f;          // -1 left .. 1 right (stereo recipes)
    float start = 0.0f;        // seconds from the clip start (or the note start in a track)
    // Seconds the gate stays open. 0: to the end of the clip, with the release fitted before
    // the end; in a looping recipe such a layer is a drone at its sustain level with no attack
    // or release; its rates are rounded to whole cycles per loop and its overrun is crossfaded
    // into its start, so the seam is silent.
    float length = 0.0f;
    int repeats = 1;           // the layer sounds this many times...
    float repeatInterval = 0.0f; // ...this many seconds apart
    float vibratoRate = 0.0f;  // Hz
    float vibratoDepth = 0.0f; // semitones
    float tremoloRate = 0.0f;  // Hz
    float tremoloDepth = 0.0f; // 0..1 of the level
    // In a track: keep `frequency` as written instead of following the note (drums).
    bool fixedPitch = false;
    SoundEnvelope envelope;
    SoundFilter filter;

    void Fields(FieldVisitor& f);
};

// ---- sequence ----------------------------------------------------------------------------------
// An instrument plays notes written as "step:note[:length[:velocity]]" separated by spaces:
// step counts from 0 on the sequence grid; note is a name with octave ("C4", "F#2", "Bb3"),
// a MIDI number, or "x" (no pitch: A4); length is in steps (default 1); velocity 0..1
// (default 1). Layers of the instrument are tuned relative to A4: a layer with frequency 440
// plays the note itself, 880 an octave above. Example: "0:C3:2 4:G3 8:A#3:2:0.7".
struct SoundTrack {
    std::vector<SoundLayer> instrument;
    std::string notes;
    float volume = 1.0f;
    void Fields(FieldVisitor& f);
};

struct SoundSequence {
    float tempo = 120.0f;  // beats per minute
    int stepsPerBeat = 4;  // 4: a step is a sixteenth note
    int steps = 16;        // grid length; sets the clip length when the recipe's duration is 0
    std::vector<SoundTrack> tracks;

    float StepSeconds() const;
    void Fields(FieldVisitor& f);
};

// ---- recipe ------------------------------------------------------------------------------------
class SoundRecipe : public Asset {
public:
    int sampleRate = 44100;
    int channels = 1;        // 1 or 2
    float duration = 0.0f;   // seconds; 0: the sequence's length
    bool loop = false;       // tails wrap to the start so the clip loops without a seam
    int seed = 1;
    float volume = 1.0f;     // gain of the mix; the result is clamped to [-1, 1]
    bool normalize = false;  // scale the peak to `volume` instead
    float pitchJitter = 0.0f; // semitones, variants 1 and up
    std::vector<SoundLayer> layers;
    SoundSequence sequence;

    // Length in seconds as synthesised; 0 when the recipe is invalid.
    float Length() const;
    // Sample frames (per channel) as synthesised.
    int SampleFrames() const;
    // Problems that make the recipe unusable, one line each; empty when it is fine.
    std::vector<std::string> Validate() const;
    // Interleaved samples for the variant. False (with one log line per problem, naming the
    // recipe) when the recipe is invalid; `out` is then empty.
    bool Synthesise(int variant, std::vector<float>& out) const;
    // Changes whenever the synthesiser is rebuilt (cached samples of older builds are stale).
    static const char* SynthesiserVersion();

    // Takes every sound setting of `other` (not its name or identity); kept beside Fields.
    void CopySoundFrom(const SoundRecipe& other);

    void Fields(FieldVisitor& f) override;
};

} // namespace Engine
