// One log message captured by the debugger console; pooled through the reference pool.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "debugger/DebuggerComponent.h"
#include "debugger/IReference.h"
#include "host/core/DateTime.h"
#include "host/core/Log.h"

namespace liftoff {

/// A captured message. The console's records are pooled: a record stays valid only while it is in
/// the console's queue; once it leaves it is cleared and may come back as a newer message.
class DebuggerComponent::LogNode final : public IReference {
public:
    /// A record from the reference pool, stamped with the current UTC time and frame counter.
    static std::shared_ptr<LogNode> Create(host::LogType logType, const std::string& logMessage,
                                           const std::string& stackTrack);

    /// Capture time (UTC).
    host::DateTime LogTime() const { return m_LogTime; }
    std::int32_t LogFrameCount() const { return m_LogFrameCount; }
    host::LogType LogType() const { return m_LogType; }
    const std::string& LogMessage() const { return m_LogMessage; }
    const std::string& StackTrack() const { return m_StackTrack; }

    /// Back to the zero state: zero date, frame 0, level Error, no texts.
    void Clear() override;

private:
    host::DateTime m_LogTime;
    std::int32_t m_LogFrameCount = 0;
    host::LogType m_LogType = host::LogType::Error;
    std::string m_LogMessage;
    std::string m_StackTrack;
};

}  // namespace liftoff
