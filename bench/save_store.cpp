// The save store's whole-record write of a late-game progress record (DataManager::SaveData:
// JSON text, preference store, writer thread) against a bare write-fsync-rename of the same
// bytes in the same folder. The game stores the record after every pickup, so two figures
// matter: what the caller's frame pays (BM_DataManagerSaveData: the text and the hand-over,
// the disk is the writer thread's), and a durable store (the store and its wait for the disk)
// over the bare write. The second is printed at the end as the ratio of the medians of
// interleaved repetitions (the two sides take turns, so a change of the disk's pace hits both),
// in the temporary folder and on tmpfs (/dev/shm) where the CPU overhead is not hidden by the
// disk.
#include "app/DataManager.h"
#include "app/SaveRecords.h"
#include "platform/content/Json.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/vfs.h>
#include <vector>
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
    fs::path dir;
    explicit Folder(const fs::path& root = fs::temp_directory_path())
        : dir(root / ("scrapwood_bench_saves_" + std::to_string(::getpid()))) {
        fs::create_directories(dir);
    }
    ~Folder() { fs::remove_all(dir); }
};

bool BareStore(const std::string& text, const std::string& target, const std::string& folder) {
    std::string temp = target + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && dirFd >= 0 && ::fsync(dirFd) == 0;
    if (dirFd >= 0) ::close(dirFd);
    return ok;
}

// Stores after a change, as every real store follows one; `durable` waits for the disk each time.
void StoreLoop(benchmark::State& state, bool durable) {
    Engine::Log::SetConsoleEnabled(false);
    Folder folder;
    Engine::PlayerPrefs prefs(folder.dir.string());
    Framework::DataManager::UseStore(&prefs);
    Framework::GameSaveData save = LateGameRecord();
    for (auto _ : state) {
        save.lastWeaponLevelInfoChecked ^= 1;
        Framework::DataManager::SaveData(save);
        if (durable) prefs.Save();
    }
    Framework::DataManager::UseStore(nullptr);
    state.counters["bytes"] = static_cast<double>(Engine::Json::ToText(save).size());
}

void BM_DataManagerSaveData(benchmark::State& state) { StoreLoop(state, false); }

// What any crash-safe store has to do at least: write a temporary file, flush it, rename it
// over the old one and flush the folder.
void BM_BareWriteFsyncRename(benchmark::State& state) {
    Folder folder;
    fs::create_directories(folder.dir / "Saves");
    std::string text = Engine::Json::ToText(LateGameRecord());
    std::string target = (folder.dir / "Saves" / "GameSaveData.json").string();
    std::string dirPath = (folder.dir / "Saves").string();
    for (auto _ : state)
        if (!BareStore(text, target, dirPath)) {
            state.SkipWithError("write failed");
            break;
        }
    state.counters["bytes"] = static_cast<double>(text.size());
}

// A durable store as the game's quit or an explicit Save makes it: the store, then the wait
// until the writer thread has it on the disk.
void BM_DataManagerSaveDataDurable(benchmark::State& state) { StoreLoop(state, true); }

// Interleaved repetitions of the durable store and the bare write in one folder; each side's
// figure is the median over repetitions of its mean time per store (µs).
struct Comparison {
    double store = 0, bare = 0;
};
Comparison Interleaved(const fs::path& root, int repetitions, int storesPerRepetition) {
    Folder folder(root);
    Engine::PlayerPrefs prefs(folder.dir.string());
    Framework::DataManager::UseStore(&prefs);
    Framework::GameSaveData save = LateGameRecord();
    std::string text = Engine::Json::ToText(save);
    fs::create_directories(folder.dir / "Bare");
    std::string bareTarget = (folder.dir / "Bare" / "GameSaveData.json").string();
    std::string bareFolder = (folder.dir / "Bare").string();
    using Clock = std::chrono::steady_clock;
    auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
    std::vector<double> store, bare;
    for (int rep = 0; rep < repetitions; ++rep) {
        for (int side = 0; side < 2; ++side) {
            bool storeSide = (side == 0) == (rep % 2 == 0); // alternate which goes first
            auto start = Clock::now();
            for (int i = 0; i < storesPerRepetition; ++i) {
                if (storeSide) {
                    save.lastWeaponLevelInfoChecked ^= 1;
                    Framework::DataManager::SaveData(save);
                    prefs.Save();
                } else {
                    BareStore(text, bareTarget, bareFolder);
                }
            }
            (storeSide ? store : bare).push_back(micros(Clock::now() - start) / storesPerRepetition);
        }
    }
    Framework::DataManager::UseStore(nullptr);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : (v[(v.size() - 1) / 2] + v[v.size() / 2]) / 2;
    };
    return {median(store), median(bare)};
}

bool IsTmpfs(const char* path) {
    struct statfs st {};
    return ::statfs(path, &st) == 0 && st.f_type == 0x01021994; // TMPFS_MAGIC
}

BENCHMARK(BM_DataManagerSaveData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DataManagerSaveDataDurable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWriteFsyncRename)->Unit(benchmark::kMicrosecond);

} // namespace

// --interleaved=R,N: R repetitions of N stores per side (default 15,20); 0 skips the comparison.
int main(int argc, char** argv) {
    int repetitions = 15, stores = 20;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--interleaved=", 14) == 0) {
            std::sscanf(argv[i] + 14, "%d,%d", &repetitions, &stores);
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            --i;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (repetitions <= 0 || stores <= 0) return 0;
    Engine::Log::SetConsoleEnabled(false);
    auto print = [&](const char* where, const Comparison& c) {
        std::printf("durable SaveData / bare write-fsync-rename, %s: %.2f (medians of %d interleaved repetitions: "
                    "%.1f us vs %.1f us per store, %.1f us over)\n",
                    where, c.bare > 0 ? c.store / c.bare : 0.0, repetitions, c.store, c.bare, c.store - c.bare);
    };
    print("temporary folder", Interleaved(fs::temp_directory_path(), repetitions, stores));
    if (IsTmpfs("/dev/shm"))
        print("tmpfs", Interleaved("/dev/shm", repetitions, stores));
    else
        std::printf("tmpfs: /dev/shm is not a tmpfs here; no figure\n");
    return 0;
}
