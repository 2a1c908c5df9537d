// The on-foot level, once started, draws its frames without touching the heap: the run's --stats
// block counts the allocations of every steady frame, headless and in a window, and in a fight
// (zombie attacks, hits, damage numbers, health bars) after the first chop has warmed the pools.
#include "E2eSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Allocations {
    bool found = false;
    long framesThatAllocated = 0;
    long lastFrame = 0;
};

Allocations SteadyAllocations(const std::string& output) {
    std::smatch m;
    std::regex line(R"(heap allocations per steady frame: [0-9.]+ \(max [0-9]+ in one frame, frame [0-9]+; ([0-9]+) steady frames allocated, the last of them frame ([0-9]+)\))");
    Allocations a;
    if (!std::regex_search(output, m, line)) return a;
    a.found = true;
    a.framesThatAllocated = std::stol(m[1]);
    a.lastFrame = std::stol(m[2]);
    return a;
}

// The publisher layer's start (consent, the first ad loads, the banner strip 5 s after its
// initialisation) builds objects; it is over by this frame of a 60 fps run.
constexpr long STARTUP_EVENTS_DONE = 420;
constexpr long FRAMES = 900;
// In the fight below, the chop and its pickups are over by this frame (10 s).
constexpr long FIGHT_ONLY_FROM = 600;

TEST(SteadyFrame, TheOnFootLevelAllocatesNothingPerFrameHeadlessAndInAWindow) {
    for (const char* mode : {"--headless", ""}) {
        SCOPED_TRACE(*mode ? mode : "window");
        E2e::ScratchDir dir("scrapwood_e2e_steady");
        fs::path data = dir.path / "data";
        fs::path out = dir.path / "out.txt";
        ASSERT_TRUE(E2e::RunGame(std::string(mode) + " --scene Camp --stats --fixed-dt 0.016667 --frames " +
                                     std::to_string(FRAMES) + " --data-dir " + data.string(),
                                 out));
        std::string text = E2e::Read(out);
        // The sanitizer build keeps its own allocator, so the game can't count there.
        if (text.find("heap allocations per steady frame: not counted") != std::string::npos)
            GTEST_SKIP() << "allocations are not counted in this build";
        Allocations a = SteadyAllocations(text);
        ASSERT_TRUE(a.found) << text;
        // Every frame after the start-up events allocates nothing; before them only the few
        // frames of those events do.
        if (a.framesThatAllocated > 0) EXPECT_LE(a.lastFrame, STARTUP_EVENTS_DONE) << E2e::Read(out);
        EXPECT_LE(a.framesThatAllocated, 3) << E2e::Read(out);
    }
}

// A returning player walks to the small tree by the camp and chops it (hits, damage numbers, loot
// that flies to the HUD, pickups), while a zombie moved next to the camp (the placement under
// which the zombie test shows him chasing and hurting the player), too tough to fall and too weak
// to win, attacks him every two seconds and takes his blows in turn.
TEST(SteadyFrame, AFightAfterTheFirstChopAllocatesNothingHeadlessAndInAWindow) {
    E2e::ScratchDir scratch("scrapwood_e2e_steady_fight");
    const fs::path& dir = scratch.path;
    const char* source = std::getenv("SCRAPWOOD_CONTENT_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path content = dir / "content";
    ASSERT_TRUE(E2e::CopyContentWithAZombieByTheCamp(content, 100000, 1));
    // Quits before the first 20-second frame-rate ping, which writes an analytics line.
    E2e::Write(dir / "fight.json", R"([
        {"t": 2.5, "action": "axis", "name": "Horizontal", "value": 0.385},
        {"t": 2.5, "action": "axis", "name": "Vertical", "value": 0.923},
        {"t": 3.4, "action": "axis", "name": "Horizontal", "value": 0},
        {"t": 3.4, "action": "axis", "name": "Vertical", "value": 0},
        {"t": 19.0, "action": "quit"}])");
    setenv("SCRAPWOOD_CONTENT_DIR", content.c_str(), 1);
    for (const char* mode : {"--headless", ""}) {
        SCOPED_TRACE(*mode ? mode : "window");
        const fs::path data = dir / (*mode ? "data-headless" : "data-window");
        E2e::WriteReturningPlayer(data, 3);
        const fs::path out = dir / "out.txt";
        const bool ran = E2e::RunGame(std::string(mode) + " --stats --fixed-dt 0.016667 --data-dir " + data.string() +
                                          " --input-script " + (dir / "fight.json").string(),
                                      out);
        const std::string text = E2e::Read(out);
        ASSERT_TRUE(ran) << text;
        if (text.find("heap allocations per steady frame: not counted") != std::string::npos) {
            setenv("SCRAPWOOD_CONTENT_DIR", source, 1);
            GTEST_SKIP() << "allocations are not counted in this build";
        }
        EXPECT_NE(text.find("Gained 1 Wood"), std::string::npos) << "the tree was chopped and its loot collected\n"
                                                                 << text;
        Allocations a = SteadyAllocations(text);
        ASSERT_TRUE(a.found) << text;
        // The tree breaks and its loot is collected (each pickup saves the game) within the first
        // 10 s; the 9 s of fighting after that, to frame 1141, allocate nothing.
        EXPECT_GT(a.framesThatAllocated, 0) << "the warm-up is counted";
        EXPECT_LE(a.lastFrame, FIGHT_ONLY_FROM) << text;
    }
    setenv("SCRAPWOOD_CONTENT_DIR", source, 1);
}

} // namespace
