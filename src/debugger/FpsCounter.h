// The debugger's frame-rate counter: frames per real second, averaged over an interval.
#pragma once

#include <cstdint>

#include "debugger/DebuggerComponent.h"

namespace liftoff {

/// Owned by the debugger component.
class DebuggerComponent::FpsCounter final {
public:
    /// An interval of 0 or less writes the error log line "Update interval is invalid." and is not kept.
    explicit FpsCounter(float updateInterval);
    float UpdateInterval() const { return m_UpdateInterval; }
    /// Above 0: stores it and resets; otherwise the error log line, and nothing changes.
    void SetUpdateInterval(float value);
    /// The last measured rate; 0 until the first interval ends.
    float CurrentFps() const { return m_CurrentFps; }
    /// Counts one frame of `realElapseSeconds` (the scaled seconds are not used).
    void Update(float elapseSeconds, float realElapseSeconds);

private:
    void Reset();
    float m_UpdateInterval = 0;
    float m_CurrentFps = 0;
    std::int32_t m_Frames = 0;
    float m_Accumulator = 0;
    float m_TimeLeft = 0;
};

}  // namespace liftoff
