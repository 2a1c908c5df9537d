// The on-foot level, once started, draws its frames without touching the heap: the run's --stats
// block counts the allocations of every steady frame, headless and in a window.
#include "E2eSupport.h"

#include <gtest/gtest.h>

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
    std::regex line(R"(heap allocations per steady frame: [0-9.]+ \(max [0-9]+ in one frame; ([0-9]+) steady frames allocated, the last of them frame ([0-9]+)\))");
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

} // namespace
