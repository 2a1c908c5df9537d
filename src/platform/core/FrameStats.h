// FrameStats: the measurements behind the program's --stats report. The program brackets every
// frame (BeginFrame before the frame's events, EndFrame after the swap) and the world marks the
// end of each of its phases; everything is timed on the real steady clock, also when the game
// runs on a fixed clock. Nothing allocates per frame: frame times go into a fixed histogram.
//
// Frames count as steady from SETTLE_FRAMES frames after the last scene change on (the start,
// scene loads and the first layouts and glyphs lie behind them); percentiles, phase times,
// allocations and draw calls are over steady frames, the slowest frame of all is given too.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

enum class FramePhaseStat {
    Input,             // events, scene loads, Start
    FixedSteps,        // FixedUpdate and physics
    Update,            // Start, navigation, Update
    RoutinesAndTweens, // routines waiting on time, frames and conditions; tweens
    LateUpdate,
    RenderSubmission,  // views built and handed to the GL driver
    EndOfFrame,        // end-of-frame routines, destroys, scene activation, screenshots
    Swap,              // buffer swap (or the wait that keeps a headless run to its frame rate)
    COUNT
};

const char* FramePhaseStatName(FramePhaseStat phase);

class FrameStats {
public:
    static constexpr int SETTLE_FRAMES = 60;
    using Clock = std::chrono::steady_clock;
    using AllocationCounter = std::uint64_t (*)();
    using NowFunction = Clock::time_point (*)(); // the time source (tests step their own)

    explicit FrameStats(Clock::time_point programStart = Clock::now(), NowFunction now = &Clock::now);

    // The heap counter to read each frame (HeapAllocationCount); without one no allocations are shown.
    void SetAllocationCounter(AllocationCounter counter) { allocationCounter = counter; }

    void BeginFrame();
    // The time since the previous mark (the frame's start or the last phase) goes to `phase`.
    void EndPhase(FramePhaseStat phase);
    void EndFrame(int drawCalls);
    // A scene became active: the steady span starts again SETTLE_FRAMES frames later.
    void SceneChanged();

    long frames() const { return frameCount; }
    long steadyFrames() const { return steadyCount; }
    long lastSpanStart() const { return steadyFrom; } // first frame of the latest steady span; 0 before one
    // Frame time in milliseconds at a percentile (0..100) of the steady frames; 0 without any.
    double PercentileMs(double percentile) const;
    double MaxSteadyMs() const { return steadyMaxMs; }
    double MaxAnyMs() const { return anyMaxMs; }
    double StartupMs() const { return startupMs; } // program start to the end of the first frame
    double PhaseMs(FramePhaseStat phase) const;    // mean per steady frame
    bool countsAllocations() const { return allocationCounter != nullptr; }
    double AllocationsPerSteadyFrame() const;
    std::uint64_t MaxAllocationsInSteadyFrame() const { return steadyAllocMax; }
    long SteadyFramesWithAllocations() const { return steadyAllocFrames; }
    double DrawCallsPerSteadyFrame() const;
    int MaxDrawCallsInSteadyFrame() const { return steadyDrawMax; }
    double residentMbAtSteadyStart() const { return steadyStartRssMb; }

    // The report block: `title` on the first line, one line per figure.
    std::string Report(const std::string& title) const;

    // Resident memory of the process now, and at its peak (megabytes; 0 when unknown).
    static double ResidentMb();
    static double PeakResidentMb();

private:
    bool Steady() const { return frameCount >= settleUntil; }

    static constexpr double BUCKET_MS = 0.01;
    static constexpr int BUCKETS = 25000; // 0..250 ms; slower frames land in the last bucket

    Clock::time_point programStart;
    NowFunction now;
    Clock::time_point frameStart, mark;
    AllocationCounter allocationCounter = nullptr;
    std::uint64_t allocationsAtStart = 0;
    long frameCount = 0;
    long settleUntil = SETTLE_FRAMES + 1; // frame number from which frames are steady
    long steadyFrom = 0;
    long steadyCount = 0;
    double startupMs = 0;
    double framePhaseMs[static_cast<int>(FramePhaseStat::COUNT)] = {};
    double phaseTotalMs[static_cast<int>(FramePhaseStat::COUNT)] = {};
    std::vector<std::uint32_t> histogram;
    double steadyMaxMs = 0, anyMaxMs = 0;
    std::uint64_t steadyAllocTotal = 0, steadyAllocMax = 0;
    long steadyAllocFrames = 0;
    long lastAllocFrame = 0; // 0: no steady frame allocated
    long long steadyDrawTotal = 0;
    int steadyDrawMax = 0;
    double steadyStartRssMb = 0;
};

} // namespace Engine
