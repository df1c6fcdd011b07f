#include "debugger/FpsCounter.h"

#include "host/core/Log.h"

namespace liftoff {

DebuggerComponent::FpsCounter::FpsCounter(float updateInterval) { SetUpdateInterval(updateInterval); }

void DebuggerComponent::FpsCounter::SetUpdateInterval(float value) {
    if (!(value > 0.0f)) {
        host::Log::Error("Update interval is invalid.");
        return;
    }
    m_UpdateInterval = value;
    Reset();
}

void DebuggerComponent::FpsCounter::Reset() {
    m_CurrentFps = 0;
    m_Frames = 0;
    m_Accumulator = 0;
    m_TimeLeft = 0;
}

void DebuggerComponent::FpsCounter::Update(float, float realElapseSeconds) {
    if (m_Frames < INT32_MAX) ++m_Frames;
    m_Accumulator += realElapseSeconds;
    m_TimeLeft -= realElapseSeconds;
    if (m_TimeLeft <= 0.0f) {
        m_CurrentFps = m_Accumulator > 0.0f ? static_cast<float>(m_Frames) / m_Accumulator : 0.0f;
        m_Frames = 0;
        m_Accumulator = 0.0f;
        m_TimeLeft += m_UpdateInterval;
    }
}

}  // namespace liftoff
