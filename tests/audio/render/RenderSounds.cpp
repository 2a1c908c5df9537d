// render_game_sounds CONTENT_DIR OUT_DIR: synthesises every clip of Audio/Clips into OUT_DIR as
// 16-bit WAV files and prints each clip's length, peak, loudness, harsh share and edge levels,
// for listening to the game's sounds and tuning their recipes.
#include "GameAudioContent.h"
#include "SoundAnalysis.h"

#include "platform/audio/AudioClip.h"
#include "platform/content/AssetDatabase.h"
#include "platform/core/Log.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_game_sounds CONTENT_DIR OUT_DIR\n");
        return 2;
    }
    GameAudioTest::RegisterTypes();
    Engine::AssetDatabase::Options options;
    options.registerAsMain = false;
    Engine::AssetDatabase db(argv[1], options);
    std::filesystem::create_directories(argv[2]);
    std::printf("%-16s %7s %6s %8s %6s %6s %6s\n", "clip", "seconds", "peak", "rms dB", "harsh", "start", "end");
    int failed = 0;
    for (const std::string& name : GameAudioTest::BundleNames(argv[1], "Audio/Clips")) {
        auto* clip = db.Load<Engine::AudioClip>("Audio/Clips/" + name);
        std::vector<float> data;
        if (!clip || !clip->LoadAudioData() ||
            (data.resize(static_cast<size_t>(clip->samples()) * clip->channels()),
             !clip->GetData(data.data(), clip->samples(), 0))) {
            std::printf("%-16s could not be synthesised\n", name.c_str());
            ++failed;
            continue;
        }
        GameAudioTest::SoundStats s = GameAudioTest::Analyse(data, clip->channels(), clip->frequency());
        std::printf("%-16s %7.3f %6.3f %8.1f %6.3f %6.3f %6.3f\n", name.c_str(), s.seconds, s.peak, s.rmsDb,
                    s.harshShare, s.startLevel, s.endLevel);
        GameAudioTest::WriteWav((std::filesystem::path(argv[2]) / (name + ".wav")).string(), data, clip->channels(),
                                clip->frequency());
    }
    return failed ? 1 : 0;
}
