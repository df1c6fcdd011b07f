/*
 * Keeps the frame clock in one shared State: BeginFrame samples the installed clock once, and the
 * getters return those stored values until the next frame.
 */
#include "host/runtime/Time.h"

#include <cmath>

namespace liftoff::host {

namespace {
struct State {
    std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
    double start = clock->Now();
    double lastReal = 0;
    std::int32_t frameCount = 0;
    double real = 0;
    double game = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float timeScale = 1;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

std::int32_t Time::FrameCount() { return S().frameCount; }
double Time::RealtimeSinceStartup() { return S().real; }
double Time::GameTime() { return S().game; }
float Time::DeltaTime() { return S().delta; }
float Time::UnscaledDeltaTime() { return S().unscaledDelta; }
float Time::TimeScale() { return S().timeScale; }
// Negative, infinite and NaN scales become 0, so game time can pause but not run backwards.
void Time::SetTimeScale(float scale) { S().timeScale = (std::isfinite(scale) && scale > 0) ? scale : 0.0f; }
Clock& Time::CurrentClock() { return *S().clock; }

void Time::Reset(std::shared_ptr<Clock> clock) {
    State& s = S();
    s = State{};
    // A null clock keeps the RealClock that the fresh State made. The start is then read again
    // from whichever clock is installed.
    if (clock) s.clock = std::move(clock);
    s.start = s.clock->Now();
}

void Time::BeginFrame() {
    State& s = S();
    if (s.frameCount < INT32_MAX) ++s.frameCount;
    const double real = s.clock->Now() - s.start;
    // The first frame has no predecessor, so its delta is 0. With start 10 and readings 10.5 and
    // 10.75, the second delta is 0.25; at scale 2, game time grows by 0.5.
    const double d = s.frameCount == 1 ? 0.0 : real - s.lastReal;
    s.lastReal = real;
    s.real = real;
    s.unscaledDelta = static_cast<float>(d);
    s.delta = static_cast<float>(d * s.timeScale);
    s.game += d * s.timeScale;
}

}  // namespace liftoff::host
