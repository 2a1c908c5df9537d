// The driving level as the program runs it from the real content: a fresh data folder, the
// built-in player driving the whole road (intro, hint, 580 units of crowds and gates, the
// cinematic, the load of the on-foot level), each beside its baseline in the same run: a
// returning player's on-foot level for the same frames.
//
// BM_RoadHeadless: the game's CPU frame, averaged over the whole drive.
// BM_RoadWindow: a 540×960 window under the offscreen driver (Mesa's software rasteriser), every
// frame timed on the real clock and filed by where the game is (the intro, the stopped road
// under the steering hint, stretches of the road by the truck's x, the barricade and the
// closing cinematic), p50 and p99 per stretch. Each run is a child process of its own, so the
// rasteriser's thread count (LP_NUM_THREADS, read when the driver starts) can differ per run:
// the default and 2 threads, the shape of a busy machine.
#include "app/App.h"
#include "app/Scene.h"
#include "driving/CarBehaviour.h"
#include "platform/core/Core.h"
#include "program/Options.h"
#include "program/Runtime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// The baseline: a player past the drive, so the intro hands over to the on-foot level.
void WriteReturningPlayer(const fs::path& data) {
    fs::create_directories(data / "Saves");
    FILE* f = std::fopen((data / "Saves" / "GameSaveData.json").c_str(), "w");
    if (f) {
        std::fputs(R"({"completedLevel": 1, "newGame": false, "tutorialCompleted": true})", f);
        std::fclose(f);
    }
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
        if (!drive) WriteReturningPlayer(data);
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

// ---- frame times along the road -------------------------------------------------------------
enum Stretch { INTRO, HINT, ROAD_0_150, ROAD_150_350, ROAD_350_560, BARRICADE, ON_FOOT, STRETCHES };
constexpr const char* STRETCH_NAMES[STRETCHES] = {"intro",   "hint",      "x0-150", "x150-350",
                                                  "x350-560", "x560-cine", "onFoot"};
// Frames just after a scene load upload its meshes and glyphs: a load's cost, not the stretch's.
constexpr int LOAD_FRAMES = 5;

Stretch Where(Engine::World& world) {
    const Engine::Scene* scene = world.scenes.GetActiveScene();
    const std::string& name = scene ? scene->name() : std::string();
    if (name == "Camp") return ON_FOOT;
    Framework::CarBehaviour* car = Framework::CarBehaviour::Instance();
    if (name != "Road" || !car) return INTRO;
    if (!car->DriveStarted() || world.time.timeScale < 0.999f) return HINT;
    const float x = car->transform()->position().x;
    return x < 150 ? ROAD_0_150 : x < 350 ? ROAD_150_350 : x < 560 ? ROAD_350_560 : BARRICADE;
}

struct StretchTimes {
    int frames = 0;
    double p50 = 0, p99 = 0;
};

// In the child: runs the level and writes frames, p50 and p99 of each stretch to `out`.
int RunTimedLevel(bool drive, const std::string& dataDir, FILE* out) {
    Program::Options o = RoadOptions(true, drive, FRAMES);
    o.dataDir = dataDir;
    Framework::App::ResetStatics(); // a headless run in the parent may have left them set
    Framework::Scene::ResetStatics();
    Program::Runtime runtime(o);
    if (!runtime.Start()) return 1;
    std::array<std::vector<double>, STRETCHES> times;
    const Engine::Scene* lastScene = nullptr;
    int sinceLoad = 0;
    runtime.ObserveFrames([&](Engine::World& world, double ms) {
        const Engine::Scene* scene = world.scenes.GetActiveScene();
        if (scene != lastScene) {
            lastScene = scene;
            sinceLoad = 0;
        }
        if (++sinceLoad > LOAD_FRAMES) times[Where(world)].push_back(ms);
    });
    runtime.Run();
    for (auto& t : times) {
        std::sort(t.begin(), t.end());
        auto at = [&](double q) { return t.empty() ? 0.0 : t[static_cast<size_t>(q * (t.size() - 1) + 0.5)]; };
        std::fprintf(out, "%zu %.4f %.4f\n", t.size(), at(0.50), at(0.99));
    }
    return 0;
}

// The level in a child process with LP_NUM_THREADS = `threads` (0: the driver's default).
bool RunChild(bool drive, int threads, std::array<StretchTimes, STRETCHES>& result) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::close(fds[0]);
        if (threads > 0) setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
        else unsetenv("LP_NUM_THREADS");
        const fs::path data = fs::temp_directory_path() / ("scrapwood-bench-road-" + std::to_string(::getpid()));
        fs::remove_all(data);
        if (!drive) WriteReturningPlayer(data);
        FILE* out = ::fdopen(fds[1], "w");
        int status = out ? RunTimedLevel(drive, data.string(), out) : 1;
        if (out) std::fclose(out);
        fs::remove_all(data);
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::close(fds[1]);
    FILE* in = ::fdopen(fds[0], "r");
    bool ok = in != nullptr;
    for (StretchTimes& t : result)
        ok = ok && std::fscanf(in, "%d %lf %lf", &t.frames, &t.p50, &t.p99) == 3;
    if (in) std::fclose(in);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// range(0): LP_NUM_THREADS (0: default). The drive and the on-foot baseline, one run each.
void BM_RoadWindow(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int threads = static_cast<int>(state.range(0));
    std::array<StretchTimes, STRETCHES> drive{}, foot{};
    for (auto _ : state) {
        if (!RunChild(true, threads, drive) || !RunChild(false, threads, foot)) {
            state.SkipWithError("the game did not run to its end");
            return;
        }
    }
    drive[ON_FOOT] = foot[ON_FOOT]; // the drive's own on-foot frames follow a load; the baseline's are steady
    for (int i = 0; i < STRETCHES; ++i) {
        if (drive[i].frames == 0) continue;
        state.counters[std::string(STRETCH_NAMES[i]) + "_p50"] = drive[i].p50;
        state.counters[std::string(STRETCH_NAMES[i]) + "_p99"] = drive[i].p99;
    }
    std::string table = "ms per frame (p50 / p99, frames):";
    for (int i = 0; i < STRETCHES; ++i) {
        char line[96];
        std::snprintf(line, sizeof(line), " %s %.2f / %.2f (%d);", STRETCH_NAMES[i], drive[i].p50, drive[i].p99,
                      drive[i].frames);
        table += line;
    }
    state.SetLabel(table);
}

} // namespace

// 0: the baseline (the on-foot level); 1: the whole drive.
BENCHMARK(BM_RoadHeadless)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoadWindow)->ArgName("LP_NUM_THREADS")->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
