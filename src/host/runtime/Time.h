// Frame time, on an injected clock. The client uses the real clock; tests use a ManualClock and step
// frames explicitly.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace liftoff::host {

/// A source of monotonic seconds.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since an arbitrary fixed point; never decreases.
    virtual double Now() const = 0;
};

/// The machine's monotonic clock.
class RealClock final : public Clock {
public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

/// A clock that moves only when told to.
class ManualClock final : public Clock {
public:
    double Now() const override { return now_; }
    /// Moves the clock forward by `seconds` (negative values are ignored).
    void Advance(double seconds) {
        if (seconds > 0) now_ += seconds;
    }

private:
    double now_ = 0;
};

/// Static frame time, updated by the engine at the start of every frame.
class Time {
public:
    /// Frames begun since start-up (0 before the first frame).
    static std::int32_t FrameCount();
    /// Real seconds since start-up, at the start of the current frame.
    static double RealtimeSinceStartup();
    /// Game seconds since start-up (scaled).
    static double GameTime();
    /// Scaled seconds of the last frame.
    static float DeltaTime();
    /// Unscaled seconds of the last frame.
    static float UnscaledDeltaTime();
    /// Game-time scale (1 by default; 0 pauses game time).
    static float TimeScale();
    static void SetTimeScale(float scale);

    /// Engine use: installs a clock and restarts time at zero.
    static void Reset(std::shared_ptr<Clock> clock);
    /// Engine use: begins a new frame.
    static void BeginFrame();
    /// The installed clock.
    static Clock& CurrentClock();
};

}  // namespace liftoff::host
