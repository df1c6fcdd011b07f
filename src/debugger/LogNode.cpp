#include "debugger/LogNode.h"

#include "debugger/ReferencePool.h"
#include "host/runtime/Time.h"

namespace liftoff {

std::shared_ptr<DebuggerComponent::LogNode> DebuggerComponent::LogNode::Create(host::LogType logType,
                                                                               const std::string& logMessage,
                                                                               const std::string& stackTrack) {
    std::shared_ptr<LogNode> logNode = ReferencePool::Acquire<LogNode>();
    logNode->m_LogTime = host::DateTime::UtcNow();
    logNode->m_LogFrameCount = host::Time::FrameCount();
    logNode->m_LogType = logType;
    logNode->m_LogMessage = logMessage;
    logNode->m_StackTrack = stackTrack;
    return logNode;
}

void DebuggerComponent::LogNode::Clear() {
    m_LogTime = host::DateTime();
    m_LogFrameCount = 0;
    m_LogType = host::LogType::Error;
    m_LogMessage.clear();
    m_StackTrack.clear();
}

}  // namespace liftoff
