// Synthesis of SoundRecipe.
//
// Sections: fields · envelope · random numbers · note parsing · validation · voices · mixdown
#include "platform/audio/SoundRecipe.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Engine {

// ---- fields --------------------------------------------------------------------------------
void SoundEnvelope::Fields(FieldVisitor& f) {
    f("attack", attack);
    f("decay", decay);
    f("sustain", sustain);
    f("release", release);
    f("curve", curve);
}

void SoundFilter::Fields(FieldVisitor& f) {
    f("type", type);
    f("cutoff", cutoff);
    f("cutoffEnd", cutoffEnd);
    f("resonance", resonance);
}

void SoundLayer::Fields(FieldVisitor& f) {
    f("wave", wave);
    f("frequency", frequency);
    f("frequencyEnd", frequencyEnd);
    f("sweep", sweep);
    f("duty", duty);
    f("volume", volume);
    f("pan", pan);
    f("start", start);
    f("length", length);
    f("repeats", repeats);
    f("repeatInterval", repeatInterval);
    f("vibratoRate", vibratoRate);
    f("vibratoDepth", vibratoDepth);
    f("tremoloRate", tremoloRate);
    f("tremoloDepth", tremoloDepth);
    f("fixedPitch", fixedPitch);
    f("envelope", envelope);
    f("filter", filter);
}

void SoundTrack::Fields(FieldVisitor& f) {
    f("instrument", instrument);
    f("notes", notes);
    f("volume", volume);
}

void SoundSequence::Fields(FieldVisitor& f) {
    f("tempo", tempo);
    f("stepsPerBeat", stepsPerBeat);
    f("steps", steps);
    f("tracks", tracks);
}

float SoundSequence::StepSeconds() const {
    // A tempo or step count that can't be divided by yields 0, which Length passes on as an empty
    // clip for Validate to report. At tempo 120 with 4 steps per beat a step is 60 / 480 = 0.125
    // s.
    if (tempo <= 0.0f || stepsPerBeat <= 0) return 0.0f;
    return 60.0f / (tempo * static_cast<float>(stepsPerBeat));
}

void SoundRecipe::Fields(FieldVisitor& f) {
    // This override replaces the base version, so the base fields have to be visited explicitly.
    Asset::Fields(f);
    f("sampleRate", sampleRate);
    f("channels", channels);
    f("duration", duration);
    f("loop", loop);
    f("seed", seed);
    f("volume", volume);
    f("normalize", normalize);
    f("pitchJitter", pitchJitter);
    f("layers", layers);
    f("sequence", sequence);
}

void SoundRecipe::CopySoundFrom(const SoundRecipe& o) {
    // Mirrors the list in Fields, without the Asset part. A sound setting added there must be
    // added here too, or a copy would keep its old value.
    sampleRate = o.sampleRate;
    channels = o.channels;
    duration = o.duration;
    loop = o.loop;
    seed = o.seed;
    volume = o.volume;
    normalize = o.normalize;
    pitchJitter = o.pitchJitter;
    layers = o.layers;
    sequence = o.sequence;
}

// The preprocessor fills in the moment this source file is compiled, so the stamp follows the
// synthesis code only as long as that code lives here or in headers included here.
const char* SoundRecipe::SynthesiserVersion() { return __DATE__ " " __TIME__; }

// ---- envelope ------------------------------------------------------------------------------
namespace {
// Bends a linear fall: half way down, curve 2 gives 0.5² = 0.25. The lower bounds keep pow away
// from a negative base and from a zero or negative exponent.
float Shaped(float remaining, float curve) { // remaining 1 → 0
    return curve == 1.0f ? remaining : std::pow(std::max(0.0f, remaining), std::max(0.01f, curve));
}
// The level while the gate is open, attack and decay included. With attack 0.1, decay 0.2, sustain
// 0.5 and curve 1, t = 0.05 gives 0.5 and t = 0.2 gives 0.5 + 0.5 * 0.5 = 0.75.
float HeldLevel(const SoundEnvelope& e, float t) {
    if (e.attack > 0.0f && t < e.attack) return t / e.attack;
    t -= std::max(0.0f, e.attack);
    if (e.decay > 0.0f && t < e.decay) return e.sustain + (1.0f - e.sustain) * Shaped(1.0f - t / e.decay, e.curve);
    return e.sustain;
}
} // namespace

float SoundEnvelope::Level(float t, float gate) const {
    if (t < 0.0f) return 0.0f;
    if (t <= gate) return HeldLevel(*this, t);
    if (release <= 0.0f) return 0.0f;
    float u = (t - gate) / release;
    if (u >= 1.0f) return 0.0f;
    // Release falls from whatever level the gate closed at, not from sustain, so a note cut short
    // during its attack or decay doesn't jump.
    return HeldLevel(*this, gate) * Shaped(1.0f - u, curve);
}

// ---- random numbers ------------------------------------------------------------------------
namespace {
// Scatters nearby inputs across all 64 bits. Voice seeds differ by small sums of indices, and
// without this step their noise could start out alike.
std::uint64_t Mix(std::uint64_t x) { // splitmix64 finaliser
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

struct Rng {
    std::uint32_t state;
    // The lowest bit is forced on because xorshift can't leave a state of zero: every later number
    // would be zero too.
    explicit Rng(std::uint64_t seed) : state(static_cast<std::uint32_t>(Mix(seed)) | 1u) {}
    std::uint32_t Next() { // xorshift32
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Only the top 24 bits are used, as many as a float holds exactly. 0 maps to -1 and 16777215
    // to just under 1, so 1 itself is never returned.
    float Signed() { return static_cast<float>(Next() >> 8) * (2.0f / 16777216.0f) - 1.0f; } // [-1, 1)
};

// ---- note parsing --------------------------------------------------------------------------
struct Note {
    // The defaults stand for what a token leaves out: "4:G3" lasts one step at full velocity.
    int step = 0;
    int midi = 69;
    float length = 1.0f; // steps
    float velocity = 1.0f;
};

// The whole string has to be a number, and `out` is left alone otherwise. ParsePitch relies on
// this to tell "60" from a note name such as "C4".
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0') return false;
    out = static_cast<int>(v);
    return true;
}
bool ParseFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // strtof also accepts "inf" and "nan" and returns infinity on overflow; the finite check turns
    // all of these away.
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}
bool ParsePitch(const std::string& s, int& midi) {
    // 69 is A4, the pitch at which the note ratio in Synthesise is 1, so the instrument's layers
    // sound at their written frequencies.
    if (s == "x" || s == "X") {
        midi = 69;
        return true;
    }
    if (ParseInt(s, midi)) return midi >= 0 && midi <= 127;
    static const int semis[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    // An empty string is read as a space, which fails the letter check below. Lower-case note
    // letters are accepted, though a flat sign must be a lower-case b.
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s.empty() ? ' ' : s[0])));
    if (letter < 'A' || letter > 'G') return false;
    int semi = semis[letter - 'A'];
    size_t i = 1;
    if (i < s.size() && s[i] == '#') {
        ++semi;
        ++i;
    } else if (i < s.size() && s[i] == 'b') {
        --semi;
        ++i;
    }
    int octave = 0;
    // The octave is required, since ParseInt refuses an empty rest: "C" alone is rejected.
    if (!ParseInt(s.substr(i), octave)) return false;
    // Octave -1 starts at MIDI 0. C4 gives 5 * 12 + 0 = 60, and Bb3 gives 4 * 12 + 10 = 58.
    midi = (octave + 1) * 12 + semi;
    return midi >= 0 && midi <= 127;
}

// Appends the notes of `text`; returns false with `error` set at the first bad token.
bool ParseNotes(const std::string& text, int gridSteps, std::vector<Note>& out, std::string& error) {
    size_t pos = 0;
    int index = 0;
    while (pos < text.size()) {
        while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos >= text.size()) break;
        size_t end = pos;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        std::string token = text.substr(pos, end - pos);
        ++index;
        std::vector<std::string> parts;
        size_t from = 0;
        // Runs one place past the end so that the last part is pushed as well. Empty parts are
        // kept, which makes "0::2" fail on its missing note instead of reading 2 as the note.
        for (size_t c = 0; c <= token.size(); ++c)
            if (c == token.size() || token[c] == ':') {
                parts.push_back(token.substr(from, c - from));
                from = c + 1;
            }
        // `pos` still points at the token's first character here, so the reported column (counted
        // from 1) is where the token begins.
        auto fail = [&](const std::string& why) {
            error = "note " + std::to_string(index) + " at column " + std::to_string(pos + 1) + " ('" + token +
                    "'): " + why;
            return false;
        };
        Note n;
        if (parts.size() < 2 || parts.size() > 4) return fail("expected step:note[:length[:velocity]]");
        if (!ParseInt(parts[0], n.step) || n.step < 0) return fail("bad step '" + parts[0] + "'");
        if (n.step >= gridSteps)
            return fail("step " + parts[0] + " is outside the " + std::to_string(gridSteps) + "-step grid");
        if (!ParsePitch(parts[1], n.midi)) return fail("unknown note '" + parts[1] + "'");
        if (parts.size() > 2 && (!ParseFloat(parts[2], n.length) || n.length <= 0.0f))
            return fail("bad length '" + parts[2] + "'");
        if (parts.size() > 3 && (!ParseFloat(parts[3], n.velocity) || n.velocity < 0.0f || n.velocity > 1.0f))
            return fail("bad velocity '" + parts[3] + "'");
        // Reached only when every part is good, but notes from earlier tokens stay in `out` when a
        // later one fails.
        out.push_back(n);
        pos = end;
    }
    return true;
}

// Bounds the sample buffer: 60 s of stereo at 96000 Hz is 11,520,000 floats. The message in
// Validate spells out the figure, so the two must change together.
constexpr float MAX_LENGTH_SECONDS = 60.0f;
} // namespace

// ---- validation ----------------------------------------------------------------------------
float SoundRecipe::Length() const {
    // An explicit duration wins over the sequence. Notes that reach past it are wrapped to the
    // start in a looping recipe and cut off in others. Without a duration, 16 steps of 0.125 s
    // make 2 s.
    if (duration > 0.0f) return duration;
    if (!sequence.tracks.empty()) return static_cast<float>(sequence.steps) * sequence.StepSeconds();
    return 0.0f;
}

int SoundRecipe::SampleFrames() const {
    float len = Length();
    if (len <= 0.0f || sampleRate <= 0) return 0;
    // Rounds to the nearest frame: 0.5 s at 44100 Hz is 22050 frames. This count sizes the buffer
    // and is also the loop length every voice wraps at.
    return static_cast<int>(std::lround(static_cast<double>(len) * sampleRate));
}

std::vector<std::string> SoundRecipe::Validate() const {
    // Checks go on after a failure so that one run reports as much as possible. Synthesise refuses
    // to start unless the list comes back empty, and the code behind it relies on these ranges.
    std::vector<std::string> problems;
    if (sampleRate < 8000 || sampleRate > 96000)
        problems.push_back("sampleRate " + std::to_string(sampleRate) + " is outside 8000..96000");
    if (channels != 1 && channels != 2) problems.push_back("channels must be 1 or 2, not " + std::to_string(channels));
    // The grid settings matter only when there are tracks to play on them.
    if (!sequence.tracks.empty()) {
        if (sequence.tempo <= 0.0f) problems.push_back("sequence tempo must be above 0");
        if (sequence.stepsPerBeat < 1) problems.push_back("sequence stepsPerBeat must be at least 1");
        if (sequence.steps < 1) problems.push_back("sequence steps must be at least 1");
    }
    float len = Length();
    if (len <= 0.0f)
        problems.push_back("duration is 0 and there is no sequence to take the length from");
    else if (len > MAX_LENGTH_SECONDS)
        problems.push_back("length " + std::to_string(len) + " s is above the 60 s limit");
    if (layers.empty() && sequence.tracks.empty()) problems.push_back("has no layers and no sequence");
    // One set of checks for clip layers and instrument layers; `where` tells them apart in the
    // message.
    auto checkLayer = [&](const SoundLayer& l, const std::string& where) {
        if (l.frequency < 0.0f || l.frequencyEnd < 0.0f) problems.push_back(where + ": negative frequency");
        if (l.start < 0.0f || l.length < 0.0f) problems.push_back(where + ": negative start or length");
        if (l.repeats < 1) problems.push_back(where + ": repeats must be at least 1");
        const SoundEnvelope& e = l.envelope;
        if (e.attack < 0.0f || e.decay < 0.0f || e.release < 0.0f) problems.push_back(where + ": negative envelope time");
    };
    for (size_t i = 0; i < layers.size(); ++i) checkLayer(layers[i], "layer " + std::to_string(i + 1));
    for (size_t t = 0; t < sequence.tracks.size(); ++t) {
        const SoundTrack& track = sequence.tracks[t];
        std::string where = "track " + std::to_string(t + 1);
        if (track.instrument.empty()) problems.push_back(where + ": instrument has no layers");
        for (size_t i = 0; i < track.instrument.size(); ++i)
            checkLayer(track.instrument[i], where + " layer " + std::to_string(i + 1));
        std::vector<Note> notes;
        std::string error;
        // The notes are parsed only to find errors and then dropped; Synthesise parses them again.
        // The grid is taken as at least one step, so a bad step count, already reported above,
        // doesn't also blame a note on step 0. Only the first bad token of a track is reported.
        if (!ParseNotes(track.notes, std::max(1, sequence.steps), notes, error)) problems.push_back(where + ": " + error);
    }
    return problems;
}

// ---- voices --------------------------------------------------------------------------------
namespace {
// One sounding of one layer, with pitch, gain and timing already resolved. `layer` is borrowed
// from the recipe, so the recipe's layers must stay in place until the job is rendered.
struct VoiceJob {
    const SoundLayer* layer = nullptr;
    double start = 0.0;   // seconds from the clip start
    float gate = 0.0f;    // seconds the gate stays open
    float freqMul = 1.0f;
    float gain = 1.0f;
    bool drone = false;
    std::uint64_t seed = 0;
};

// Second-order filter that keeps its last two inputs and outputs. Set replaces only the
// coefficients, never this history, so the cutoff can move in mid-sound without restarting the
// filter.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void Set(SoundFilterType type, float cutoff, float q, float sampleRate) {
        // Keeps the cutoff clear of 0 and of half the sample rate, where the formulas break down.
        // At 44100 Hz the upper limit is 19845 Hz.
        float fc = std::clamp(cutoff, 10.0f, sampleRate * 0.45f);
        float w0 = 2.0f * 3.14159265358979f * fc / sampleRate;
        float cw = std::cos(w0);
        float alpha = std::sin(w0) / (2.0f * std::max(0.1f, q));
        float a0 = 1.0f + alpha;
        if (type == SoundFilterType::LowPass) {
            b0 = (1.0f - cw) * 0.5f / a0;
            b1 = (1.0f - cw) / a0;
        } else {
            b0 = (1.0f + cw) * 0.5f / a0;
            b1 = -(1.0f + cw) / a0;
        }
        b2 = b0;
        a1 = -2.0f * cw / a0;
        a2 = (1.0f - alpha) / a0;
    }
    float Run(float x) {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value has to be moved along before the newer one is overwritten.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// `p` runs from 0 to 1. From 440 to 110 at p = 0.5 the exponential shape gives 220, equal steps in
// pitch, and the linear one 275. An exponential sweep can't leave 0, so a start of 0 falls back to
// linear.
float Sweep(float from, float to, float p, SweepShape shape) {
    if (to <= 0.0f || to == from) return from;
    if (shape == SweepShape::Exponential && from > 0.0f) return from * std::pow(to / from, p);
    return from + (to - from) * p;
}

// Rounds a rate to whole cycles per loop so that the wave meets itself at the seam. 440.3 Hz over
// 2 s is 880.6 cycles, rounded to 881, or 440.5 Hz. A slow rate gets at least one cycle, while 0
// stays off.
float SnapToLoop(float rate, double loopSeconds) {
    if (rate <= 0.0f || loopSeconds <= 0.0) return rate;
    double cycles = std::max(1.0, std::round(rate * loopSeconds));
    return static_cast<float>(cycles / loopSeconds);
}

// Adds one voice into the interleaved buffer of `frames` frames.
void RenderVoice(const VoiceJob& job, float* out, int frames, int channels, int sampleRate, bool loop) {
    const SoundLayer& l = *job.layer;
    const float sr = static_cast<float>(sampleRate);
    const double loopSeconds = static_cast<double>(frames) / sampleRate;
    float baseFreq = l.frequency * job.freqMul;
    float endFreq = l.frequencyEnd > 0.0f ? l.frequencyEnd * job.freqMul : 0.0f;
    float vibratoRate = l.vibratoRate;
    float tremoloRate = l.tremoloRate;
    // A swept drone keeps its written rates, as its pitch differs between the two ends anyway.
    // Noise has no cycle to close, so its rate isn't snapped either; the crossfade handles its
    // seam.
    if (job.drone && loop && endFreq <= 0.0f) {
        if (l.wave != SoundWave::Noise) baseFreq = SnapToLoop(baseFreq, loopSeconds);
        vibratoRate = SnapToLoop(vibratoRate, loopSeconds);
        tremoloRate = SnapToLoop(tremoloRate, loopSeconds);
    }
    const float sounding = job.drone ? static_cast<float>(loopSeconds) : job.gate + std::max(0.0f, l.envelope.release);
    // A looping drone runs on past the loop end and that overrun is crossfaded into its start,
    // so the last sample leads straight into the first (noise included) and the filter's
    // start-up is faded out.
    const bool droneLoop = job.drone && loop;
    // 50 ms, but at most a quarter of the loop and at least one frame, since the fade is divided
    // by below. A 2 s loop at 44100 Hz has 88200 frames and a fade of 2205, so 90405 are rendered.
    const long fade = droneLoop ? std::max(1L, std::min(static_cast<long>(frames) / 4, static_cast<long>(sr * 0.05f))) : 0;
    const long count = job.drone ? frames + fade : static_cast<long>(std::ceil(sounding * sr));
    const bool powerFade = l.wave == SoundWave::Noise; // uncorrelated ends keep their loudness
    const long startFrame = static_cast<long>(std::lround(job.start * sampleRate));

    float left = 1.0f, right = 1.0f;
    if (channels == 2) {
        // Equal-power pan, scaled so that the centre leaves both sides at 1, the same as mono.
        // Hard left gives 1.414 on the left and 0 on the right.
        float angle = (std::clamp(l.pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265358979f;
        left = std::cos(angle) * 1.41421356f;
        right = std::sin(angle) * 1.41421356f;
    }
    const bool sweepFilter = l.filter.type != SoundFilterType::None && l.filter.cutoffEnd > 0.0f;
    Biquad filter;
    if (l.filter.type != SoundFilterType::None) filter.Set(l.filter.type, l.filter.cutoff, l.filter.resonance, sr);

    Rng rng(job.seed);
    double phase = 0.0;
    float held = rng.Signed();
    const float twoPi = 2.0f * 3.14159265358979f;
    for (long i = 0; i < count; ++i) {
        // In a loop, whatever runs past the end lands at the start: with 88200 frames, frame 88300
        // is added to frame 100. Time and envelope go by `i`, so wrapping doesn't disturb them.
        long index = startFrame + i;
        if (loop)
            index %= frames;
        else if (index >= frames)
            break;
        const float t = static_cast<float>(i) / sr;
        const float progress = sounding > 0.0f ? std::clamp(t / sounding, 0.0f, 1.0f) : 0.0f;
        float freq = Sweep(baseFreq, endFreq, progress, l.sweep);
        // Depth is in semitones: with depth 1, a 440 Hz tone swings between about 415 and 466 Hz.
        if (l.vibratoDepth != 0.0f && vibratoRate > 0.0f)
            freq *= std::exp2(l.vibratoDepth / 12.0f * std::sin(twoPi * vibratoRate * t));

        double step = freq / sr;
        // Phase is accumulated, not computed from time, so a changing frequency bends the wave
        // without a jump. floor also handles steps of more than one cycle.
        phase += step;
        bool wrapped = phase >= 1.0;
        phase -= std::floor(phase);
        const float p = static_cast<float>(phase);
        float v = 0.0f;
        switch (l.wave) {
        case SoundWave::Sine: v = std::sin(twoPi * p); break;
        // Subtracting the mean centres the wave: duty 0.25 gives 1.5 for a quarter of the period
        // and -0.5 for the rest, which average 0.
        case SoundWave::Square: v = (p < l.duty ? 1.0f : -1.0f) - (2.0f * l.duty - 1.0f); break; // no DC at any duty
        case SoundWave::Saw: v = 2.0f * p - 1.0f; break;
        case SoundWave::Triangle: v = 1.0f - 4.0f * std::fabs(p - 0.5f); break;
        case SoundWave::Noise:
            // A new value is drawn once per cycle and held in between: 441 Hz at 44100 Hz keeps
            // each for about 100 samples. At 0 there are no cycles, so every sample draws.
            if (freq <= 0.0f || freq >= sr || wrapped) held = rng.Signed();
            v = held;
            break;
        }
        if (l.filter.type != SoundFilterType::None) {
            // Coefficients need trigonometry, so a sweep renews them only every 32 samples, under
            // a millisecond at 44100 Hz.
            if (sweepFilter && (i & 31) == 0)
                filter.Set(l.filter.type, Sweep(l.filter.cutoff, l.filter.cutoffEnd, progress, SweepShape::Exponential),
                           l.filter.resonance, sr);
            v = filter.Run(v);
        }
        float level = job.drone ? l.envelope.sustain : l.envelope.Level(t, job.gate);
        if (droneLoop && (i < fade || i >= frames)) {
            // The opening frames rise from 0 while the overrun, which lands on the same frames,
            // falls from 1. Linear weights add up to 1, which suits tones that match at the seam.
            // For noise the sine weights are used, whose squares add up to 1.
            float u = i < fade ? static_cast<float>(i) / fade : 1.0f - static_cast<float>(i - frames) / fade;
            level *= powerFade ? std::sin(u * 1.5707963f) : u;
        }
        if (l.tremoloDepth != 0.0f && tremoloRate > 0.0f)
            level *= 1.0f - l.tremoloDepth * (0.5f - 0.5f * std::cos(twoPi * tremoloRate * t));
        float s = v * level * job.gain;
        if (channels == 1) {
            out[index] += s;
        } else {
            out[index * 2] += s * left;
            out[index * 2 + 1] += s * right;
        }
    }
}

// Turns a layer into one job per repeat. The gate comes from the layer's own length if set, else
// from the note, else from what is left of the clip. `l` must be the recipe's own layer, as each
// job keeps its address.
void AddLayerJobs(const SoundLayer& l, double offset, float noteGate, float freqMul, float gain, bool inTrack,
                  bool loop, float clipLength, std::uint64_t seed, std::vector<VoiceJob>& jobs) {
    for (int r = 0; r < std::max(1, l.repeats); ++r) {
        VoiceJob job;
        job.layer = &l;
        job.start = offset + l.start + static_cast<double>(r) * l.repeatInterval;
        job.freqMul = freqMul;
        job.gain = gain * l.volume;
        // Each repeat gets its own seed, so repeated noise hits don't sound identical.
        job.seed = Mix(seed + static_cast<std::uint64_t>(r) * 0x51ed27ULL);
        if (l.length > 0.0f) {
            job.gate = l.length;
        } else if (inTrack) {
            job.gate = noteGate;
        } else {
            job.drone = loop && l.repeats <= 1 && l.start == 0.0f; // a drone covers the whole loop
            // Leaves room for the release: in a 2 s clip, a start of 0.5 and a release of 0.3 give
            // a gate of 1.2 s. It stops at 0 when the release alone is longer than the rest. A
            // drone ignores this value.
            job.gate = std::max(0.0f, clipLength - static_cast<float>(job.start) - std::max(0.0f, l.envelope.release));
        }
        jobs.push_back(job);
    }
}
} // namespace

// ---- mixdown -------------------------------------------------------------------------------
bool SoundRecipe::Synthesise(int variant, std::vector<float>& out) const {
    out.clear();
    std::vector<std::string> problems = Validate();
    if (!problems.empty()) {
        const std::string& name = !AssetPath().empty() ? AssetPath() : GetName();
        for (const auto& p : problems) Log::Error("SoundRecipe '" + (name.empty() ? "(unnamed)" : name) + "': " + p);
        return false;
    }
    const int frames = SampleFrames();
    const float clipLength = Length();
    // The recipe's seed and the variant together decide all randomness below; nothing is taken
    // from the clock or shared state, which keeps results repeatable.
    const std::uint64_t base = Mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed)) * 0x100000001b3ULL ^
                                   Mix(static_cast<std::uint64_t>(variant)));
    float jitter = 1.0f;
    if (variant > 0 && pitchJitter != 0.0f) {
        // Jitter draws from a generator of its own and is picked once, so all layers and notes
        // shift together and stay in tune. With pitchJitter 2, a draw of 0.5 raises everything by
        // one semitone, a factor of about 1.059.
        Rng pick(base ^ 0x6a09e667f3bcc909ULL);
        jitter = std::exp2(pick.Signed() * pitchJitter / 12.0f);
    }

    std::vector<VoiceJob> jobs;
    for (size_t i = 0; i < layers.size(); ++i)
        AddLayerJobs(layers[i], 0.0, 0.0f, jitter, 1.0f, false, loop, clipLength, base + i * 0x9e37ULL, jobs);
    const float stepSeconds = sequence.StepSeconds();
    for (size_t t = 0; t < sequence.tracks.size(); ++t) {
        const SoundTrack& track = sequence.tracks[t];
        std::vector<Note> notes;
        std::string unused;
        // The result can be ignored because Validate has already accepted the same text on the
        // same grid.
        ParseNotes(track.notes, sequence.steps, notes, unused);
        for (size_t n = 0; n < notes.size(); ++n) {
            const Note& note = notes[n];
            // Equal temperament relative to A4: C4 is 60, so 2^(-9/12) = 0.595 takes a 440 Hz
            // layer to about 261.6 Hz.
            float ratio = std::exp2(static_cast<float>(note.midi - 69) / 12.0f);
            for (size_t i = 0; i < track.instrument.size(); ++i) {
                const SoundLayer& l = track.instrument[i];
                std::uint64_t seedN = base + (t + 1) * 0x1000193ULL + n * 0x9e3779b1ULL + i;
                // Step 8 at 0.125 s per step starts at 1 s, and a length of 2 holds the gate for
                // 0.25 s. A fixed-pitch layer ignores the note but still follows the variant's
                // jitter.
                AddLayerJobs(l, note.step * static_cast<double>(stepSeconds), note.length * stepSeconds,
                             (l.fixedPitch ? 1.0f : ratio) * jitter, track.volume * note.velocity, true, loop, clipLength,
                             seedN, jobs);
            }
        }
    }

    // Voices add to what is there, so the buffer must start out at zero.
    out.assign(static_cast<size_t>(frames) * channels, 0.0f);
    for (const VoiceJob& job : jobs) RenderVoice(job, out.data(), frames, channels, sampleRate, loop);

    float gain = volume;
    if (normalize) {
        float peak = 0.0f;
        // One peak is taken over all channels, so normalising keeps the stereo balance. A peak of
        // 2 with volume 0.8 gives a gain of 0.4; a silent mix gets 0 instead of a division by
        // zero.
        for (float s : out) peak = std::max(peak, std::fabs(s));
        gain = peak > 0.0f ? volume / peak : 0.0f;
    }
    for (float& s : out) s = std::clamp(s * gain, -1.0f, 1.0f);
    return true;
}

} // namespace Engine
