// Frame time, clocks and wall-clock dates.
//
// Time follows the engine's rules: deltaTime is scaled by timeScale and capped by
// maximumDeltaTime; fixed steps of fixedDeltaTime run on scaled time; the unscaled values
// follow the real-time clock. Both clocks are injectable so tests step frames and jump dates.
#pragma once

#include <cstdint>
#include <string>

namespace Engine {

struct Time {
    float deltaTime = 0.0f;          // scaled seconds of this frame (fixedDeltaTime inside fixed steps)
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    float time = 0.0f;               // scaled seconds since start
    float unscaledTime = 0.0f;       // real seconds since start
    double realtimeSinceStartup = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float fixedTime = 0.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedTimeStep = false;
};

// A local or universal calendar time with 100 ns ticks since 0001-01-01 00:00:00.
struct DateTime {
    std::int64_t ticks = 0;
    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;

    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0);
    // Seconds since 1970-01-01 00:00:00 of the same time base.
    static DateTime FromUnixSeconds(double seconds);
    double ToUnixSeconds() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;

    DateTime AddSeconds(double seconds) const;
    double SecondsSince(const DateTime& earlier) const { return (ticks - earlier.ticks) / double(TICKS_PER_SECOND); }
    // The same time with the milliseconds removed.
    DateTime TruncatedToSeconds() const;
    bool operator==(const DateTime& o) const { return ticks == o.ticks; }
    auto operator<=>(const DateTime& o) const { return ticks <=> o.ticks; }
};

// Monotonic seconds (real time).
class IRealtimeClock {
public:
    virtual ~IRealtimeClock() = default;
    virtual double Seconds() = 0;
};

// Calendar time; Now is local time.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual DateTime Now() = 0;
    virtual DateTime UtcNow() = 0;
};

// The machine's clocks, with an optional offset on the wall clock (QA of timed actions).
class SystemClock final : public IRealtimeClock, public IWallClock {
public:
    explicit SystemClock(double wallClockOffsetSeconds = 0.0);
    double Seconds() override;
    DateTime Now() override;
    DateTime UtcNow() override;
    void SetWallClockOffset(double seconds) { offset = seconds; }

private:
    double offset;
    double start;
};

// Clocks that move only when told to; Advance moves real time and the wall clock together.
class FakeClock final : public IRealtimeClock, public IWallClock {
public:
    explicit FakeClock(DateTime localStart = DateTime::FromParts(2026, 1, 1, 12, 0, 0), double utcOffsetHours = 0);
    double Seconds() override { return seconds; }
    DateTime Now() override { return local.AddSeconds(seconds); }
    DateTime UtcNow() override { return Now().AddSeconds(-utcOffset * 3600.0); }
    void Advance(double s) { seconds += s; }
    // Moves only the wall clock (a device clock changed while the game was closed).
    void JumpWallClock(double s) { local = local.AddSeconds(s); }

private:
    DateTime local;
    double utcOffset;
    double seconds = 0.0;
};

} // namespace Engine
