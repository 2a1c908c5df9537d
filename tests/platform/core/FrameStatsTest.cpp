// The --stats recorder: steady spans, percentiles from its histogram, phases and allocations.
#include "platform/core/FrameStats.h"

#include <gtest/gtest.h>

namespace {

using Engine::FramePhaseStat;
using Engine::FrameStats;

// The clock and the allocation count are globals because the recorder takes plain functions, which
// cannot capture a test's locals. They carry over from test to test, so a test that depends on
// their values resets them first.
FrameStats::Clock::time_point fakeNow{};
std::uint64_t fakeAllocations = 0;

FrameStats::Clock::time_point Now() { return fakeNow; }
std::uint64_t Allocations() { return fakeAllocations; }

// The cast drops anything below a microsecond: 2.5 ms moves the clock by 2500 microseconds.
void Advance(double ms) { fakeNow += std::chrono::microseconds(static_cast<long long>(ms * 1000.0)); }

// One frame: `updateMs` in Update and `swapMs` in the swap, `allocations` made during it.
void Frame(FrameStats& stats, double updateMs, double swapMs, int allocations = 0, int drawCalls = 10) {
    // A phase covers the time since the previous mark, so the clock moves before each EndPhase.
    // The allocation count only grows, as a running total would, and the recorder has to take the
    // difference over a frame.
    stats.BeginFrame();
    Advance(updateMs);
    fakeAllocations += allocations;
    stats.EndPhase(FramePhaseStat::Update);
    Advance(swapMs);
    stats.EndPhase(FramePhaseStat::Swap);
    stats.EndFrame(drawCalls);
}

TEST(FrameStats, SteadySpansLeaveOutTheFramesAfterEachSceneChange) {
    fakeNow = {};
    FrameStats stats(fakeNow, &Now);
    Advance(150); // the program's start-up before the first frame
    for (int i = 0; i < FrameStats::SETTLE_FRAMES; ++i) Frame(stats, 40, 0); // loading: not steady
    for (int ms = 1; ms <= 100; ++ms) Frame(stats, ms, 0);
    stats.SceneChanged();
    // This frame is itself the first of the settling frames after the change, which is why the
    // next loop starts at 1.
    Frame(stats, 300, 0); // the next scene's load: only in the slowest of all
    for (int i = 1; i < FrameStats::SETTLE_FRAMES; ++i) Frame(stats, 5, 0);
    Frame(stats, 1, 0);

    // With S settling frames: S + 100 + 1 + (S - 1) + 1 = 2S + 101 frames, of which 100 + 1 are
    // steady. The second steady span starts at the last frame, whose number, counted from 1, is
    // also 2S + 101.
    EXPECT_EQ(stats.frames(), 2 * FrameStats::SETTLE_FRAMES + 101);
    EXPECT_EQ(stats.steadyFrames(), 101);
    EXPECT_EQ(stats.lastSpanStart(), 2 * FrameStats::SETTLE_FRAMES + 101);
    // Start-up runs to the end of the first frame: 150 + 40 ms.
    EXPECT_NEAR(stats.StartupMs(), 190.0, 0.01);
    // 101 frames: one of 1 ms twice, then 2..100 ms.
    EXPECT_NEAR(stats.PercentileMs(50), 50.0, 0.02);
    // Sorted, the k-th time is k - 1 ms from the second on. 95% of 101 frames is 95.95, so the
    // 96th decides: 95 ms. The tolerance leaves room for the width of a histogram bucket.
    EXPECT_NEAR(stats.PercentileMs(95), 95.0, 0.02);
    EXPECT_NEAR(stats.PercentileMs(99), 99.0, 0.02);
    EXPECT_NEAR(stats.PercentileMs(100), 100.0, 0.02);
    EXPECT_NEAR(stats.MaxSteadyMs(), 100.0, 0.01);
    EXPECT_NEAR(stats.MaxAnyMs(), 300.0, 0.01);
}

TEST(FrameStats, PhasesAllocationsAndDrawCallsArePerSteadyFrame) {
    fakeNow = {};
    fakeAllocations = 0;
    FrameStats stats(fakeNow, &Now);
    stats.SetAllocationCounter(&Allocations);
    // The large counts would spoil every average and maximum below if one settling frame slipped
    // in.
    for (int i = 0; i < FrameStats::SETTLE_FRAMES; ++i) Frame(stats, 1, 1, 1000, 99); // not steady
    for (int i = 0; i < 8; ++i) Frame(stats, 2, 6, i == 3 ? 5 : 0, i < 4 ? 10 : 20);

    EXPECT_NEAR(stats.PhaseMs(FramePhaseStat::Update), 2.0, 0.01);
    EXPECT_NEAR(stats.PhaseMs(FramePhaseStat::Swap), 6.0, 0.01);
    // No frame closes this phase, so it is exactly zero and needs no tolerance.
    EXPECT_EQ(stats.PhaseMs(FramePhaseStat::RenderSubmission), 0.0);
    EXPECT_NEAR(stats.PercentileMs(50), 8.0, 0.02);
    // One frame of eight made 5 allocations. The mean, 0.625, lies exactly between two printed
    // values, and the report shows 0.62 because the tie goes to the even digit.
    EXPECT_DOUBLE_EQ(stats.AllocationsPerSteadyFrame(), 5.0 / 8);
    EXPECT_EQ(stats.MaxAllocationsInSteadyFrame(), 5u);
    EXPECT_EQ(stats.SteadyFramesWithAllocations(), 1);
    // Four frames of 10 calls and four of 20 average 15.
    EXPECT_DOUBLE_EQ(stats.DrawCallsPerSteadyFrame(), 15.0);
    EXPECT_EQ(stats.MaxDrawCallsInSteadyFrame(), 20);

    std::string report = stats.Report("Stats: test");
    // A search from the end limited to position 0 can match only at the start, so this is a prefix
    // check.
    EXPECT_EQ(report.rfind("Stats: test\n", 0), 0u) << report;
    for (const char* line : {"p50 8.00 ms", "update 2.000", "swap 6.000", "heap allocations per steady frame: 0.62",
                             "draw calls per steady frame: 15.0 (max 20)", "peak "})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
}

TEST(FrameStats, StartupStepsTheFirstFrameAndTheSlowestEarlyFrameAreReported) {
    fakeNow = {};
    FrameStats stats(fakeNow, &Now);
    Advance(2);
    stats.MarkStartup("content");
    Advance(30);
    stats.MarkStartup("window");
    // These 8 ms follow the last mark, so they belong to no named step but still count in the
    // start-up: 2 + 30 + 8 + 25 = 65 ms.
    Advance(8);
    Frame(stats, 20, 5); // the first frame: in the start-up, never in the early figure
    Frame(stats, 3, 1);
    Frame(stats, 40, 2); // a hitch in the first seconds
    Frame(stats, 3, 1);
    // The clock passes the whole early span between two frames, so the 90 ms frame raises the
    // overall maximum and leaves the early one at 40 + 2 = 42 ms.
    Advance(FrameStats::EARLY_SPAN_MS);
    Frame(stats, 90, 0); // a slow frame later on is not an early one

    EXPECT_NEAR(stats.StartupMs(), 65.0, 0.01);
    ASSERT_EQ(stats.startupStepCount(), 2);
    EXPECT_STREQ(stats.StartupStepName(1), "window");
    EXPECT_NEAR(stats.StartupStepMs(0), 2.0, 0.01);
    EXPECT_NEAR(stats.StartupStepMs(1), 30.0, 0.01);
    EXPECT_NEAR(stats.FirstFramePhaseMs(FramePhaseStat::Update), 20.0, 0.01);
    EXPECT_NEAR(stats.FirstFramePhaseMs(FramePhaseStat::Swap), 5.0, 0.01);
    EXPECT_NEAR(stats.MaxEarlyMs(), 42.0, 0.01);
    EXPECT_EQ(stats.MaxEarlyFrame(), 3);
    EXPECT_NEAR(stats.MaxAnyMs(), 90.0, 0.01);

    std::string report = stats.Report("Stats");
    for (const char* line : {"start-up by step (ms): content 2.0, window 30.0; first frame: input 0.0", "update 20.0",
                             "slowest frame of the first 3 s after the first frame: 42.00 ms (frame 3)"})
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;

    // Steps past the fixed table are dropped, never written out of bounds.
    for (int i = 0; i < FrameStats::MAX_STARTUP_STEPS + 4; ++i)
        stats.MarkStartup("more");
    // Two steps were there already, so the loop makes six calls more than the table can take.
    EXPECT_EQ(stats.startupStepCount(), FrameStats::MAX_STARTUP_STEPS);
}

// This recorder gets neither the fake clock nor a counter. The report must say so in words, since
// a printed zero would look like a measurement.
TEST(FrameStats, WithoutACounterTheReportSaysAllocationsAreNotCounted) {
    FrameStats stats;
    Frame(stats, 0, 0);
    EXPECT_FALSE(stats.countsAllocations());
    EXPECT_NE(stats.Report("Stats").find("not counted"), std::string::npos);
    EXPECT_GT(FrameStats::ResidentMb(), 0.0);
    EXPECT_GE(FrameStats::PeakResidentMb(), 1.0);
}

} // namespace
