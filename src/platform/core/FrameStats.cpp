/*
 * Times frames and their phases, and keeps running totals that Report turns into text. BeginFrame
 * sets a mark, EndPhase charges the time since the last mark to a phase and moves the mark, and
 * EndFrame files the frame's figures and clears the phase times, so the calls must come in that
 * order. SceneChanged pushes back the frame number from which frames count as steady; the steady
 * totals gathered before it are kept and added to later.
 */
#include "platform/core/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Engine {

namespace {
constexpr int PHASES = static_cast<int>(FramePhaseStat::COUNT);

double Ms(FrameStats::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
} // namespace

// The names follow the order of the enum, which is also the index of the phase arrays; a value
// outside them, COUNT included, gives "?".
const char* FramePhaseStatName(FramePhaseStat phase) {
    static const char* names[PHASES] = {"input",       "fixed steps",       "update", "routines and tweens",
                                        "late update", "render submission", "end of frame", "swap"};
    int i = static_cast<int>(phase);
    return i >= 0 && i < PHASES ? names[i] : "?";
}

// A null time source falls back to the steady clock. The histogram gets its full size here, so
// recording a frame never grows it.
FrameStats::FrameStats(Clock::time_point start, NowFunction nowFunction)
    : programStart(start), now(nowFunction ? nowFunction : &Clock::now), lastStartupMark(start), histogram(BUCKETS, 0) {
}

// Only the pointer to the name is stored, so the string must outlive this object.
void FrameStats::MarkStartup(const char* step) {
    Clock::time_point t = now();
    if (startupSteps < MAX_STARTUP_STEPS)
        startupStep[startupSteps++] = StartupStep{step ? step : "?", Ms(t - lastStartupMark)};
    lastStartupMark = t;
}

void FrameStats::BeginFrame() {
    // One clock reading serves as frame start and first mark, so no time falls between them.
    frameStart = mark = now();
    if (allocationCounter) allocationsAtStart = allocationCounter();
}

void FrameStats::EndPhase(FramePhaseStat phase) {
    Clock::time_point t = now();
    int i = static_cast<int>(phase);
    // Adding lets a phase end more than once in a frame. The mark moves even for an invalid phase,
    // so that time is not charged to the next one.
    if (i >= 0 && i < PHASES) framePhaseMs[i] += Ms(t - mark);
    mark = t;
}

void FrameStats::EndFrame(int drawCalls) {
    // The clock and the allocation counter are read before the bookkeeping, which keeps its cost
    // out of this frame's figures.
    Clock::time_point t = now();
    std::uint64_t allocations = allocationCounter ? allocationCounter() - allocationsAtStart : 0;
    ++frameCount;
    double ms = Ms(t - frameStart);
    if (frameCount == 1) {
        startupMs = Ms(t - programStart);
        firstFrameEnd = t;
        // The copy is needed because the phase times are cleared at the end of this call.
        std::copy(std::begin(framePhaseMs), std::end(framePhaseMs), std::begin(firstFramePhaseMs));
    } else if (Ms(frameStart - firstFrameEnd) <= EARLY_SPAN_MS && ms > earlyMaxMs) {
        // The frame's beginning decides: one that starts 2990 ms after the first frame's end still
        // counts, even if it ends past 3000 ms.
        earlyMaxMs = ms;
        earlyMaxFrame = frameCount;
    }
    anyMaxMs = std::max(anyMaxMs, ms);
    if (Steady()) {
        // The count meets the threshold exactly on the first frame of a span, so this records
        // where the latest span began.
        if (frameCount == settleUntil) steadyFrom = frameCount;
        // Reading the memory figure means opening a file, so it is done for the first steady frame
        // only, not for later spans.
        if (steadyCount == 0) steadyStartRssMb = ResidentMb();
        ++steadyCount;
        steadyMaxMs = std::max(steadyMaxMs, ms);
        // Buckets are 0.01 ms wide, so 16.675 ms goes to bucket 1667; a 300 ms frame would be
        // 30000 and is clamped to 24999.
        int bucket = static_cast<int>(ms / BUCKET_MS);
        histogram[static_cast<size_t>(std::clamp(bucket, 0, BUCKETS - 1))]++;
        for (int p = 0; p < PHASES; ++p) phaseTotalMs[p] += framePhaseMs[p];
        steadyAllocTotal += allocations;
        // The strict comparison keeps the first frame that reached the maximum.
        if (allocations > steadyAllocMax) {
            steadyAllocMax = allocations;
            steadyAllocMaxFrame = frameCount;
        }
        if (allocations > 0) {
            ++steadyAllocFrames;
            lastAllocFrame = frameCount;
        }
        steadyDrawTotal += drawCalls;
        steadyDrawMax = std::max(steadyDrawMax, drawCalls);
    }
    // Cleared after unsteady frames too; otherwise their phase times would leak into the first
    // steady frame.
    std::fill(std::begin(framePhaseMs), std::end(framePhaseMs), 0.0);
}

// With 100 frames finished the threshold becomes 161, so frames 101 to 160 are left out. During a
// frame the count does not include it yet, so the frame under way is the first one skipped.
// Another call before the threshold moves it further.
void FrameStats::SceneChanged() { settleUntil = frameCount + SETTLE_FRAMES + 1; }

double FrameStats::PercentileMs(double percentile) const {
    if (steadyCount == 0) return 0.0;
    // The smallest frame time that at least `percentile` % of the frames do not exceed.
    long rank = static_cast<long>(std::ceil(std::clamp(percentile, 0.0, 100.0) / 100.0 * steadyCount));
    // Percentile 0 gives rank 0, which even an empty first bucket would satisfy; rank 1 finds the
    // fastest frame's bucket.
    rank = std::max(rank, 1L);
    long seen = 0;
    for (int b = 0; b < BUCKETS; ++b) {
        seen += histogram[static_cast<size_t>(b)];
        // The bucket's upper edge is the answer, capped so that it does not exceed the slowest
        // steady frame. In the last bucket it is at most 250 ms.
        if (seen >= rank) return std::min((b + 1) * BUCKET_MS, steadyMaxMs);
    }
    return steadyMaxMs;
}

double FrameStats::PhaseMs(FramePhaseStat phase) const {
    int i = static_cast<int>(phase);
    return steadyCount && i >= 0 && i < PHASES ? phaseTotalMs[i] / steadyCount : 0.0;
}

double FrameStats::FirstFramePhaseMs(FramePhaseStat phase) const {
    int i = static_cast<int>(phase);
    return frameCount && i >= 0 && i < PHASES ? firstFramePhaseMs[i] : 0.0;
}

double FrameStats::AllocationsPerSteadyFrame() const {
    return steadyCount ? static_cast<double>(steadyAllocTotal) / steadyCount : 0.0;
}

double FrameStats::DrawCallsPerSteadyFrame() const {
    return steadyCount ? static_cast<double>(steadyDrawTotal) / steadyCount : 0.0;
}

double FrameStats::ResidentMb() {
    // /proc/self/statm: size and resident pages. Read without the heap: this runs inside frames.
    int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0.0;
    char text[128];
    ssize_t n = ::read(fd, text, sizeof(text) - 1);
    ::close(fd);
    if (n <= 0) return 0.0;
    // The read left one byte free for this terminator, which sscanf needs.
    text[n] = '\0';
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(text, "%llu %llu", &size, &resident) != 2) return 0.0;
    // The second number counts pages: 25600 pages of 4096 bytes make 100 MB.
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double FrameStats::PeakResidentMb() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

std::string FrameStats::Report(const std::string& title) const {
    char line[512];
    std::string out = title;
    // Each line is indented below the title. Lists of steps and phases grow in a string, so the
    // fixed buffer has to hold one item at a time.
    auto add = [&](const char* text) {
        out += "\n  ";
        out += text;
    };
    std::snprintf(line, sizeof line, "frames: %ld, steady: %ld (the last span from frame %ld; the %d frames after each scene change are left out)",
                  frameCount, steadyCount, steadyFrom, SETTLE_FRAMES);
    add(line);
    std::snprintf(line, sizeof line, "start-up: first frame done %.1f ms after the program started", startupMs);
    add(line);
    if (frameCount > 0) {
        std::string steps = "start-up by step (ms):";
        for (int i = 0; i < startupSteps; ++i) {
            std::snprintf(line, sizeof line, "%s %s %.1f", i ? "," : "", startupStep[i].name, startupStep[i].ms);
            steps += line;
        }
        steps += startupSteps ? "; first frame:" : " first frame:";
        for (int p = 0; p < PHASES; ++p) {
            std::snprintf(line, sizeof line, "%s %s %.1f", p ? "," : "",
                          FramePhaseStatName(static_cast<FramePhaseStat>(p)), firstFramePhaseMs[p]);
            steps += line;
        }
        add(steps.c_str());
        std::snprintf(line, sizeof line, "slowest frame of the first %.0f s after the first frame: %.2f ms (frame %ld)",
                      EARLY_SPAN_MS / 1000.0, earlyMaxMs, earlyMaxFrame);
        add(line);
    }
    std::snprintf(line, sizeof line,
                  "frame time (real clock, steady): p50 %.2f ms, p95 %.2f ms, p99 %.2f ms, max %.2f ms; slowest of all frames %.2f ms",
                  PercentileMs(50), PercentileMs(95), PercentileMs(99), steadyMaxMs, anyMaxMs);
    add(line);
    std::string phases = "main-thread time per steady frame by phase (ms):";
    for (int p = 0; p < PHASES; ++p) {
        std::snprintf(line, sizeof line, "%s %s %.3f", p ? "," : "", FramePhaseStatName(static_cast<FramePhaseStat>(p)),
                      PhaseMs(static_cast<FramePhaseStat>(p)));
        phases += line;
    }
    add(phases.c_str());
    // Without a counter the totals stay zero, which would read as a measured result, so the report
    // says they were not counted.
    if (allocationCounter) {
        std::snprintf(line, sizeof line,
                      "heap allocations per steady frame: %.2f (max %llu in one frame, frame %ld; %ld steady frames "
                      "allocated, the last of them frame %ld)",
                      AllocationsPerSteadyFrame(), static_cast<unsigned long long>(steadyAllocMax), steadyAllocMaxFrame,
                      steadyAllocFrames, lastAllocFrame);
    } else {
        std::snprintf(line, sizeof line, "heap allocations per steady frame: not counted in this build");
    }
    add(line);
    std::snprintf(line, sizeof line, "draw calls per steady frame: %.1f (max %d)", DrawCallsPerSteadyFrame(),
                  steadyDrawMax);
    add(line);
    // The kernel's high-water mark is taken at its own moments and can trail the current figure.
    const double nowMb = ResidentMb();
    std::snprintf(line, sizeof line, "resident memory: %.1f MB at the first steady frame, %.1f MB now, peak %.1f MB",
                  steadyStartRssMb, nowMb, std::max(nowMb, PeakResidentMb()));
    add(line);
    return out;
}

} // namespace Engine
