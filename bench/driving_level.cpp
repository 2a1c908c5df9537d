// The driving level as the program runs it from the real content: a fresh data folder, the
// built-in player driving the whole road (intro, hint, 580 units of crowds and gates, the
// cinematic, the load of the on-foot level). Reported per frame, headless (the game's CPU
// frame) and in a 540×960 window (under the offscreen driver: Mesa's software rasteriser),
// each beside its baseline in the same run: a returning player's on-foot level for the same
// frames.
#include "app/App.h"
#include "app/Scene.h"
#include "program/Options.h"
#include "program/Runtime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr long FRAMES = 1250; // 62.5 s of game time at 0.05 s: the whole drive and the load

Program::Options RoadOptions(bool window, bool drive, long frames) {
    Program::Options o;
    o.contentDir = SCRAPWOOD_BENCH_CONTENT_DIR;
    o.headless = !window;
    o.fixedDt = 0.05;
    o.frames = frames;
    o.autoplay = drive;
    return o;
}

void RunLevel(benchmark::State& state, bool window, bool drive, long frames) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::path data = fs::temp_directory_path() / ("scrapwood-bench-road-" + std::to_string(::getpid()));
        fs::remove_all(data);
        Program::Options o = RoadOptions(window, drive, frames);
        o.dataDir = data.string();
        // The baseline: a player past the drive, so the intro hands over to the on-foot level.
        if (!drive) {
            fs::create_directories(data / "Saves");
            FILE* f = std::fopen((data / "Saves" / "GameSaveData.json").c_str(), "w");
            if (f) {
                std::fputs(R"({"completedLevel": 1, "newGame": false, "tutorialCompleted": true})", f);
                std::fclose(f);
            }
        }
        // Each run is a fresh process as far as the game's state goes.
        Framework::App::ResetStatics();
        Framework::Scene::ResetStatics();
        Program::Runtime runtime(o);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        if (!runtime.Start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        runtime.Run();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        state.PauseTiming();
        fs::remove_all(data);
        state.ResumeTiming();
    }
    state.counters["msPerFrame"] = runs ? seconds * 1000.0 / (runs * frames) : 0.0;
    state.counters["fps"] = seconds > 0 ? runs * frames / seconds : 0.0;
}

void BM_RoadHeadless(benchmark::State& state) { RunLevel(state, false, state.range(0) != 0, FRAMES); }
// range(1): frames run. Runs that stop earlier along the road give the frame times of each
// stretch by difference: 300 frames end before the first gate (x ≈ 150), 650 past it
// (x ≈ 350), 1000 before the barricade (x ≈ 560), 1250 after the cinematic and the load.
void BM_RoadWindow(benchmark::State& state) { RunLevel(state, true, state.range(0) != 0, state.range(1)); }

} // namespace

// 0: the baseline (the on-foot level); 1: the whole drive.
BENCHMARK(BM_RoadHeadless)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadWindow)
    ->Args({0, FRAMES})
    ->Args({1, 300})
    ->Args({1, 650})
    ->Args({1, 1000})
    ->Args({1, FRAMES})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
