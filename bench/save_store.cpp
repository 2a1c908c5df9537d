// The save store's whole-record write (DataManager::SaveData: JSON text, preference store,
// flush) of a late-game progress record, against a bare write-fsync-rename of the same bytes
// in the same folder. The game stores the record after every pickup, so the overhead over the
// bare disk write is what matters; the ratio is printed at the end.
#include "app/DataManager.h"
#include "app/SaveRecords.h"
#include "platform/content/Json.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Guid(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-4%03x-8%03x-%012x", 0x1a2b3c4d + n, n & 0xffff, n & 0xfff,
                  (n * 7) & 0xfff, 0x9e3779b9 * n);
    return text;
}

Framework::GameSaveData LateGameRecord() {
    Framework::GameSaveData save;
    for (const char* key : {"Wood", "Metal", "WoodenPlanks", "MetalParts", "Tire"}) {
        save.resources.push_back({key, 137});
        save.knownResources.push_back(key);
    }
    save.objectiveResources = {{"WoodenPlanks", 20}, {"MetalParts", 15}, {"Tire", 4}};
    save.weapons.push_back({Guid(900), 3});
    save.currentWeaponId = Guid(900);
    const char* start = "2026-12-23 11:45:00";
    save.weaponUpgrades.push_back({Guid(900), {Guid(901), start, false}});
    save.resourceConversionData.push_back({"Wood", 40, {Guid(902), start, false}});
    save.resourceConversionData.push_back({"Metal", 24, {Guid(903), start, true}});
    save.bikeConstructData.push_back({Guid(904), start, false});
    save.resourcePileData.push_back({Guid(905), start, false});
    for (int i = 0; i < 40; ++i)
        save.completedObjectives.push_back(Guid(i));
    for (int i = 0; i < 150; ++i)
        save.destroyedObjects.push_back(Guid(100 + i));
    save.completedLevel = 1;
    save.newGame = false;
    save.tutorialCompleted = true;
    save.lastWeaponLevelInfoChecked = 3;
    save.levelEvents.resize(17);
    for (int i = 0; i < 12; ++i)
        save.levelEvents[i] = {true, true};
    return save;
}

struct Folder {
    fs::path dir = fs::temp_directory_path() / ("scrapwood_bench_saves_" + std::to_string(::getpid()));
    Folder() { fs::create_directories(dir); }
    ~Folder() { fs::remove_all(dir); }
};

void BM_DataManagerSaveData(benchmark::State& state) {
    Engine::Log::SetConsoleEnabled(false);
    Folder folder;
    Engine::PlayerPrefs prefs(folder.dir.string());
    Framework::DataManager::UseStore(&prefs);
    Framework::GameSaveData save = LateGameRecord();
    for (auto _ : state) {
        save.lastWeaponLevelInfoChecked ^= 1; // a change, as every real store follows one
        Framework::DataManager::SaveData(save);
    }
    Framework::DataManager::UseStore(nullptr);
    state.counters["bytes"] = static_cast<double>(Engine::Json::ToText(save).size());
}

// What any crash-safe store has to do at least: write a temporary file, flush it, rename it
// over the old one and flush the folder.
void BM_BareWriteFsyncRename(benchmark::State& state) {
    Folder folder;
    fs::create_directories(folder.dir / "Saves");
    std::string text = Engine::Json::ToText(LateGameRecord());
    std::string target = (folder.dir / "Saves" / "GameSaveData.json").string();
    std::string temp = target + ".tmp";
    std::string dirPath = (folder.dir / "Saves").string();
    for (auto _ : state) {
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0) {
            state.SkipWithError("write failed");
            break;
        }
        ::close(fd);
        ::rename(temp.c_str(), target.c_str());
        int dirFd = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(dirFd);
        ::close(dirFd);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

BENCHMARK(BM_DataManagerSaveData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWriteFsyncRename)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration so main can print the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                nanoseconds[r.benchmark_name()] = r.GetAdjustedRealTime() * 1000.0; // reported in µs
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto save = reporter.nanoseconds.find("BM_DataManagerSaveData");
    auto bare = reporter.nanoseconds.find("BM_BareWriteFsyncRename");
    if (save != reporter.nanoseconds.end() && bare != reporter.nanoseconds.end() && bare->second > 0)
        std::printf("SaveData / bare write-fsync-rename: %.2f (%.1f us vs %.1f us per store)\n",
                    save->second / bare->second, save->second / 1000.0, bare->second / 1000.0);
    benchmark::Shutdown();
    return 0;
}
