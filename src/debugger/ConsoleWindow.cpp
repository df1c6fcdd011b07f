#include "debugger/ConsoleWindow.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "debugger/ReferencePool.h"
#include "debugger/Utility.h"
#include "host/core/DateTime.h"
#include "host/core/Text.h"
#include "host/gui/GUI.h"
#include "host/gui/GUILayout.h"
#include "host/gui/GuiTextures.h"
#include "util/FileHelper.h"
#include "util/PathHelper.h"

namespace liftoff {

namespace {

constexpr const char* kLineEnd = "\n";

}  // namespace

DebuggerComponent::ConsoleWindow::ConsoleWindow() : searchContent("", nullptr, "Search for logs") {}

DebuggerComponent::ConsoleWindow::~ConsoleWindow() = default;

host::Log::Hook DebuggerComponent::ConsoleWindow::CaptureHook() {
    return host::Log::Hook::Bind<&ConsoleWindow::OnLogMessageReceived>(shared_from_this());
}

std::string DebuggerComponent::ConsoleWindow::LogFilePath() { return PathHelper::MakePersistentLoadPath("Logs"); }

std::string DebuggerComponent::ConsoleWindow::LogFileName() {
    return "/Log_" + host::DateTime::Now().ToString("yyyy-MM-dd") + ".txt";
}

void DebuggerComponent::ConsoleWindow::Initialize(const std::vector<std::any>&) {
    // 1. Capture (once, even when initialised again without a shutdown), on the initialising thread.
    if (!capturing_) {
        m_MainThreadId = std::this_thread::get_id();
        host::Log::MessageReceived().Add(CaptureHook());
        capturing_ = true;
    }
    // 2. The switches that the scene may not keep.
    m_LockScroll = false;
    m_InfoFilter = m_WarningFilter = m_ErrorFilter = m_FatalFilter = true;
    m_saveLog = false;
    // 3, 4. The daily file, opened for appending. A failure is logged once; the console goes on without it.
    writer.reset();  // closed before the same file is opened again
    writer = OpenDailyFile();
    // 5 - 8. The search button and field.
    searchImage = host::GuiTextures::Load("SearchIcon");
    searchContent = host::GUIContent("", searchImage, "Search for logs");
    const int fontSize = static_cast<int>(size.y / 2.0f);
    searchStyle = host::GUIStyle();
    searchStyle.clipping = host::TextClipping::Clip;
    searchStyle.alignment = host::TextAnchor::LowerCenter;
    searchStyle.fontSize = fontSize;
    searchStyle.wordWrap = true;
    barImage = host::GuiTextures::Load("SlicedBackground");
    barActiveImage = host::GuiTextures::Load("SlicedBackground2");
    barStyle = host::GUIStyle();
    barStyle.border = host::RectOffset(1, 1, 1, 1);
    barStyle.normal.background = barImage;
    barStyle.active.background = barActiveImage;
    barStyle.alignment = host::TextAnchor::MiddleCenter;
    barStyle.margin = host::RectOffset(1, 1, 1, 1);
    barStyle.clipping = host::TextClipping::Clip;
    barStyle.fontSize = fontSize;
}

std::unique_ptr<std::ofstream> DebuggerComponent::ConsoleWindow::OpenDailyFile() {
    const std::string folder = LogFilePath();
    try {
        FileHelper::CreateDirectory(folder);
    } catch (const host::Exception& error) {
        host::Log::Info(Utility::Text::Format("{0}: {1}", error.KindName(), error.Message()));
        return nullptr;
    }
    const std::string path = folder + LogFileName();
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::app | std::ios::binary);
    if (*file) return file;
    const host::IOException error(Utility::Text::Format("Could not open the file '{0}'.", path));
    host::Log::Info(Utility::Text::Format("{0}: {1}", error.KindName(), error.Message()));
    return nullptr;
}

void DebuggerComponent::ConsoleWindow::Shutdown() {
    if (capturing_) {
        capturing_ = false;
        // Removing the hook may drop the last owner of this console: keep it alive until we return.
        const auto self = shared_from_this();
        host::Log::MessageReceived().Remove(CaptureHook());
    }
    Clear();
    if (writer) {
        writer->close();
        writer.reset();
    }
}

void DebuggerComponent::ConsoleWindow::Clear() { m_LogNodes.clear(); }

void DebuggerComponent::ConsoleWindow::RefreshCount() {
    m_InfoCount = m_WarningCount = m_ErrorCount = m_FatalCount = 0;
    for (const auto& node : m_LogNodes) {
        switch (node->LogType()) {
            case host::LogType::Log: ++m_InfoCount; break;
            case host::LogType::Warning: ++m_WarningCount; break;
            case host::LogType::Error: ++m_ErrorCount; break;
            case host::LogType::Exception: ++m_FatalCount; break;
            default: break;
        }
    }
}

void DebuggerComponent::ConsoleWindow::GetRecentLogs(std::vector<std::shared_ptr<LogNode>>* results) {
    if (results == nullptr) {
        host::Log::Error("Results is invalid.");
        return;
    }
    results->assign(m_LogNodes.begin(), m_LogNodes.end());
}

void DebuggerComponent::ConsoleWindow::GetRecentLogs(std::vector<std::shared_ptr<LogNode>>* results,
                                                     std::int32_t count) {
    if (results == nullptr) {
        host::Log::Error("Results is invalid.");
        return;
    }
    if (count <= 0) {
        host::Log::Error("Count is invalid.");
        return;
    }
    const std::size_t position =
        m_LogNodes.size() > static_cast<std::size_t>(count) ? m_LogNodes.size() - static_cast<std::size_t>(count) : 0;
    results->assign(m_LogNodes.begin() + static_cast<std::ptrdiff_t>(position), m_LogNodes.end());
}

void DebuggerComponent::ConsoleWindow::WriteLogToText(const std::string& log, host::LogType logType) {
    if (!writer) return;
    *writer << Utility::Text::Format("{0}: {1}: {2}", host::DateTime::Now(), logType, log) << kLineEnd;
    writer->flush();
}

host::Color32 DebuggerComponent::ConsoleWindow::GetLogStringColor(host::LogType logType) const {
    switch (logType) {
        case host::LogType::Log: return m_InfoColor;
        case host::LogType::Warning: return m_WarningColor;
        case host::LogType::Error: return m_ErrorColor;
        case host::LogType::Exception: return m_FatalColor;
        default: return host::Color32(255, 255, 255, 255);
    }
}

void DebuggerComponent::ConsoleWindow::OnLogMessageReceived(const std::string& logMessage,
                                                            const std::string& stackTrace, host::LogType logType) {
    if (std::this_thread::get_id() != m_MainThreadId) return;
    if (logType == host::LogType::Assert) logType = host::LogType::Error;
    m_LogNodes.push_back(LogNode::Create(logType, logMessage, stackTrace));
    if (m_saveLog) WriteLogToText(logMessage, logType);
    // A negative maximum keeps no record, as 0 does.
    const std::size_t maxLine = static_cast<std::size_t>(std::max<std::int32_t>(0, m_MaxLine));
    while (m_LogNodes.size() > maxLine) {
        std::shared_ptr<LogNode> oldest = std::move(m_LogNodes.front());
        m_LogNodes.pop_front();
        ReferencePool::Release(std::move(oldest));
    }
}

std::string DebuggerComponent::ConsoleWindow::GetLogString(const LogNode& logNode) const {
    const host::Color32 color = GetLogStringColor(logNode.LogType());
    return Utility::Text::Format("<color=#{0:x2}{1:x2}{2:x2}{3:x2}>[{4:HH:mm:ss.fff}][{5}] {6}</color>", color.r,
                                 color.g, color.b, color.a, logNode.LogTime().ToLocalTime(), logNode.LogFrameCount(),
                                 logNode.LogMessage());
}

void DebuggerComponent::ConsoleWindow::OnDraw() {
    RefreshCount();
    DrawToolbar();
    DrawLogList();
    DrawSelectedRecord();
}

void DebuggerComponent::ConsoleWindow::DrawToolbar() {
    using host::GUILayout;
    GUILayout::BeginHorizontal();
    if (GUILayout::Button("Clear", {GUILayout::Width(50)})) Clear();
    if (GUILayout::Button(searchContent, searchStyle, {GUILayout::Width(40), GUILayout::Height(size.y)}))
        showSearchText = !showSearchText;
    if (showSearchText) {
        GUILayout::Box(searchContent, barStyle, {GUILayout::Width(80), GUILayout::Height(30)});
        tempRect = host::GUILayoutUtility::GetLastRect();
        filterText = host::GUI::TextField(tempRect, filterText, barStyle);
    }
    m_LockScroll = GUILayout::Toggle(m_LockScroll, "LockScroll", {GUILayout::Width(80)});
    GUILayout::Space(2);
    m_InfoFilter =
        GUILayout::Toggle(m_InfoFilter, Utility::Text::Format("Info({0})", m_InfoCount), {GUILayout::Width(80)});
    m_WarningFilter = GUILayout::Toggle(m_WarningFilter, Utility::Text::Format("Warning({0})", m_WarningCount),
                                        {GUILayout::Width(80)});
    m_ErrorFilter =
        GUILayout::Toggle(m_ErrorFilter, Utility::Text::Format("Error({0})", m_ErrorCount), {GUILayout::Width(80)});
    m_FatalFilter =
        GUILayout::Toggle(m_FatalFilter, Utility::Text::Format("Fatal({0})", m_FatalCount), {GUILayout::Width(80)});
    m_saveLog = GUILayout::Toggle(m_saveLog, "SaveLog", {GUILayout::Width(80)});
    GUILayout::EndHorizontal();
}

bool DebuggerComponent::ConsoleWindow::PassesFilter(host::LogType logType) const {
    switch (logType) {
        case host::LogType::Log: return m_InfoFilter;
        case host::LogType::Warning: return m_WarningFilter;
        case host::LogType::Error: return m_ErrorFilter;
        case host::LogType::Exception: return m_FatalFilter;
        default: return true;
    }
}

void DebuggerComponent::ConsoleWindow::DrawLogList() {
    using host::GUILayout;
    GUILayout::BeginVertical("box");
    if (m_LockScroll) m_LogScrollPosition.y = std::numeric_limits<float>::max();
    m_LogScrollPosition = GUILayout::BeginScrollView(m_LogScrollPosition);
    const bool searching = showSearchText && !filterText.empty();
    // Case is ignored by folding both texts with the host's Unicode case folding.
    const std::string needle = searching ? host::text::FoldCase(filterText) : std::string();
    bool selected = false;
    // A copy: a press may clear the queue while the list is walked.
    const std::vector<std::shared_ptr<LogNode>> nodes(m_LogNodes.begin(), m_LogNodes.end());
    for (const auto& node : nodes) {
        if (searching && host::text::FoldCase(node->LogMessage()).find(needle) == std::string::npos) continue;
        if (!PassesFilter(node->LogType())) continue;
        if (GUILayout::Toggle(m_SelectedNode == node, GetLogString(*node))) {
            selected = true;
            if (m_SelectedNode != node) {
                m_SelectedNode = node;
                m_StackScrollPosition = host::Vector2();
            }
        }
    }
    if (!selected) m_SelectedNode = nullptr;
    GUILayout::EndScrollView();
    GUILayout::EndVertical();
}

void DebuggerComponent::ConsoleWindow::DrawSelectedRecord() {
    using host::GUILayout;
    GUILayout::BeginVertical("box");
    m_StackScrollPosition = GUILayout::BeginScrollView(m_StackScrollPosition, {GUILayout::Height(100)});
    if (m_SelectedNode != nullptr) {
        const host::Color32 color = GetLogStringColor(m_SelectedNode->LogType());
        const std::string detail = Utility::Text::Format(
            "<color=#{0:x2}{1:x2}{2:x2}{3:x2}><b>{4}</b></color>{6}{6}{5}", color.r, color.g, color.b, color.a,
            m_SelectedNode->LogMessage(), m_SelectedNode->StackTrack(), kLineEnd);
        if (GUILayout::Button(detail, host::GUI::skin().label))
            CopyToClipboard(Utility::Text::Format("{0}{2}{2}{1}", m_SelectedNode->LogMessage(),
                                                  m_SelectedNode->StackTrack(), kLineEnd));
    }
    GUILayout::EndScrollView();
    GUILayout::EndVertical();
}

}  // namespace liftoff
