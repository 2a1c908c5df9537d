// Measurements of synthesised clips for the content tests and the render tool: length, peak,
// loudness, the share of energy in the harsh top of the spectrum and the level at the edges
// (a non-looping clip that starts or ends away from zero clicks).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace GameAudioTest {

struct SoundStats {
    float seconds = 0.0f;
    float peak = 0.0f;
    float rmsDb = -120.0f;   // loudness of the sounding part, dBFS
    float harshShare = 0.0f; // energy above about 6 kHz over all energy, 0..1
    float startLevel = 0.0f; // |first sample|
    float endLevel = 0.0f;   // largest |sample| in the last 2 ms
    bool finite = true;
};

// `samples` interleaved; channels are averaged.
inline SoundStats Analyse(const std::vector<float>& samples, int channels, int rate) {
    SoundStats s;
    int frames = channels > 0 ? static_cast<int>(samples.size()) / channels : 0;
    if (frames == 0 || rate <= 0) return s;
    s.seconds = static_cast<float>(frames) / rate;
    std::vector<float> mono(frames);
    for (int i = 0; i < frames; ++i) {
        float v = 0.0f;
        for (int c = 0; c < channels; ++c)
            v += samples[i * channels + c];
        mono[i] = v / channels;
        if (!std::isfinite(mono[i])) s.finite = false;
        s.peak = std::max(s.peak, std::fabs(mono[i]));
    }
    // Loudness over the frames above -50 dB of the peak, so short sounds are not averaged with silence.
    double sum = 0.0;
    long count = 0;
    float gate = s.peak * 0.003f;
    for (float v : mono)
        if (std::fabs(v) > gate) {
            sum += double(v) * v;
            ++count;
        }
    if (count > 0 && sum > 0.0) s.rmsDb = static_cast<float>(10.0 * std::log10(sum / count));
    // High band: a two-pole high-pass at ~6 kHz (Butterworth biquad).
    const double fc = 6000.0, q = 0.7071;
    double w0 = 2.0 * 3.141592653589793 * fc / rate, cw = std::cos(w0), alpha = std::sin(w0) / (2.0 * q);
    double a0 = 1.0 + alpha, b0 = (1.0 + cw) / 2.0 / a0, b1 = -(1.0 + cw) / a0, b2 = b0, a1 = -2.0 * cw / a0,
           a2 = (1.0 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0, high = 0.0, all = 0.0;
    for (float v : mono) {
        double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = v, y2 = y1, y1 = y;
        high += y * y;
        all += double(v) * v;
    }
    s.harshShare = all > 0.0 ? static_cast<float>(high / all) : 0.0f;
    s.startLevel = std::fabs(mono[0]);
    int edge = std::max(1, rate / 500);
    for (int i = 0; i < std::min(edge, frames); ++i)
        s.endLevel = std::max(s.endLevel, std::fabs(mono[frames - 1 - i]));
    return s;
}

// 16-bit PCM WAV.
inline bool WriteWav(const std::string& path, const std::vector<float>& samples, int channels, int rate) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * channels * 2));
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float v : samples) {
        auto i = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        out.write(reinterpret_cast<const char*>(&i), 2);
    }
    return static_cast<bool>(out);
}

} // namespace GameAudioTest
