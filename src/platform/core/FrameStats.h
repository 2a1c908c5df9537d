// FrameStats: the measurements behind the program's --stats report. The program brackets every
// frame (BeginFrame before the frame's events, EndFrame after the swap) and the world marks the
// end of each of its phases; everything is timed on the real steady clock, also when the game
// runs on a fixed clock. Nothing allocates per frame: frame times go into a fixed histogram.
//
// Frames count as steady from SETTLE_FRAMES frames after the last scene change on (the start,
// scene loads and the first layouts and glyphs lie behind them); percentiles, phase times,
// allocations and draw calls are over steady frames, the slowest frame of all is given too.
//
// Start-up: MarkStartup names the step that just ended (content, window, renderer, ...); the
// report lists the steps in order with the first frame's phases after them, and the slowest
// frame of the first seconds after the first one (where a late shader or texture would show).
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
    static constexpr int MAX_STARTUP_STEPS = 16;
    static constexpr double EARLY_SPAN_MS = 3000.0;
    using Clock = std::chrono::steady_clock;
    using AllocationCounter = std::uint64_t (*)();
    using NowFunction = Clock::time_point (*)(); // the time source (tests step their own)

    explicit FrameStats(Clock::time_point programStart = Clock::now(), NowFunction now = &Clock::now);

    // The heap counter to read each frame (HeapAllocationCount); without one no allocations are shown.
    void SetAllocationCounter(AllocationCounter counter) { allocationCounter = counter; }

    // The start-up step that ends now (a string literal): the time since the previous mark, or
    // the program's start, is put down to it. Steps past MAX_STARTUP_STEPS are dropped.
    void MarkStartup(const char* step);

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
    int startupStepCount() const { return startupSteps; }
    const char* StartupStepName(int i) const { return i >= 0 && i < startupSteps ? startupStep[i].name : ""; }
    double StartupStepMs(int i) const { return i >= 0 && i < startupSteps ? startupStep[i].ms : 0.0; }
    double FirstFramePhaseMs(FramePhaseStat phase) const;
    // The slowest frame after the first one that began within EARLY_SPAN_MS of the first frame's end.
    double MaxEarlyMs() const { return earlyMaxMs; }
    long MaxEarlyFrame() const { return earlyMaxFrame; }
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
    struct StartupStep {
        const char* name;
        double ms;
    };
    StartupStep startupStep[MAX_STARTUP_STEPS] = {};
    int startupSteps = 0;
    Clock::time_point lastStartupMark, firstFrameEnd;
    double firstFramePhaseMs[static_cast<int>(FramePhaseStat::COUNT)] = {};
    double earlyMaxMs = 0;
    long earlyMaxFrame = 0;
    double framePhaseMs[static_cast<int>(FramePhaseStat::COUNT)] = {};
    double phaseTotalMs[static_cast<int>(FramePhaseStat::COUNT)] = {};
    std::vector<std::uint32_t> histogram;
    double steadyMaxMs = 0, anyMaxMs = 0;
    std::uint64_t steadyAllocTotal = 0, steadyAllocMax = 0;
    long steadyAllocFrames = 0;
    long lastAllocFrame = 0; // 0: no steady frame allocated
    long steadyAllocMaxFrame = 0;
    long long steadyDrawTotal = 0;
    int steadyDrawMax = 0;
    double steadyStartRssMb = 0;
};

} // namespace Engine
