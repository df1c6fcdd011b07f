// The debugger's log console (registered as "Console"): from its initialisation it captures every
// message of the engine's log into a queue of the newest MaxLine (100) records taken from the reference
// pool, counts them per level, draws them filtered by level and an optional search text, shows the
// selected record's stack trace (a press copies it), and while "SaveLog" is on writes each new message
// as a line of the daily file "<Sandbox>/Logs/Log_yyyy-MM-dd.txt" (appended to, so a restart on the
// same day keeps the lines saved before). Only messages logged on the thread that initialised it (the
// main thread) are captured.
#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "debugger/DebuggerComponent.h"
#include "debugger/IDebuggerWindow.h"
#include "debugger/LogNode.h"
#include "host/core/Log.h"
#include "host/gui/GUIStyle.h"
#include "host/math/Color.h"
#include "host/math/Rect.h"
#include "host/math/Vector.h"
#include "host/render/Texture2D.h"

namespace liftoff {

/// The console window. Shared: the component and the manager hold it; the log hook holds it too while
/// it captures (from Initialize to Shutdown), so capture never reaches a destroyed console.
class DebuggerComponent::ConsoleWindow final : public IDebuggerWindow,
                                               public std::enable_shared_from_this<DebuggerComponent::ConsoleWindow> {
public:
    ConsoleWindow();
    ~ConsoleWindow() override;

    void Initialize(const std::vector<std::any>& args) override;
    void Shutdown() override;
    void OnEnter() override {}
    void OnLeave() override {}
    void OnUpdate(float, float) override {}
    void OnDraw() override;

    bool LockScroll() const { return m_LockScroll; }
    void SetLockScroll(bool value) { m_LockScroll = value; }
    /// The most records kept (none when 0 or less); a new value takes effect at the next captured message.
    std::int32_t MaxLine() const { return m_MaxLine; }
    void SetMaxLine(std::int32_t value) { m_MaxLine = value; }
    bool InfoFilter() const { return m_InfoFilter; }
    void SetInfoFilter(bool value) { m_InfoFilter = value; }
    bool WarningFilter() const { return m_WarningFilter; }
    void SetWarningFilter(bool value) { m_WarningFilter = value; }
    bool ErrorFilter() const { return m_ErrorFilter; }
    void SetErrorFilter(bool value) { m_ErrorFilter = value; }
    bool FatalFilter() const { return m_FatalFilter; }
    void SetFatalFilter(bool value) { m_FatalFilter = value; }
    /// Records per level as of the last RefreshCount.
    std::int32_t InfoCount() const { return m_InfoCount; }
    std::int32_t WarningCount() const { return m_WarningCount; }
    std::int32_t ErrorCount() const { return m_ErrorCount; }
    std::int32_t FatalCount() const { return m_FatalCount; }
    host::Color32 InfoColor() const { return m_InfoColor; }
    void SetInfoColor(host::Color32 value) { m_InfoColor = value; }
    host::Color32 WarningColor() const { return m_WarningColor; }
    void SetWarningColor(host::Color32 value) { m_WarningColor = value; }
    host::Color32 ErrorColor() const { return m_ErrorColor; }
    void SetErrorColor(host::Color32 value) { m_ErrorColor = value; }
    host::Color32 FatalColor() const { return m_FatalColor; }
    void SetFatalColor(host::Color32 value) { m_FatalColor = value; }
    /// The "SaveLog" switch (set by its toggle; tests and the scene may set it too).
    bool SaveLog() const { return m_saveLog; }
    void SetSaveLog(bool value) { m_saveLog = value; }

    /// Recounts the four level counts from the queue.
    void RefreshCount();
    /// Empties `results` and appends every record, oldest first. Null: error log line "Results is invalid.".
    void GetRecentLogs(std::vector<std::shared_ptr<LogNode>>* results);
    /// Empties `results` and appends the newest `count` records, oldest first. Count of 0 or less:
    /// error log line "Count is invalid.", list untouched.
    void GetRecentLogs(std::vector<std::shared_ptr<LogNode>>* results, std::int32_t count);
    /// Writes one daily log line when the file is open; nothing otherwise.
    void WriteLogToText(const std::string& log, host::LogType logType = host::LogType::Error);
    /// The colour of a level (white for Assert and unknown values).
    host::Color32 GetLogStringColor(host::LogType logType) const;

    /// The daily file's folder ("<Sandbox>/Logs") and its name ("/Log_yyyy-MM-dd.txt", today's local date).
    static std::string LogFilePath();
    static std::string LogFileName();

    /// The search field state.
    bool ShowSearchText() const { return showSearchText; }
    const std::string& FilterText() const { return filterText; }
    /// The record selected in the list, or null.
    const std::shared_ptr<LogNode>& SelectedNode() const { return m_SelectedNode; }
    /// The records in queue order (oldest first).
    const std::deque<std::shared_ptr<LogNode>>& Records() const { return m_LogNodes; }

    // Looks and content of the search button and field (made by Initialize).
    std::shared_ptr<host::Texture2D> searchImage;
    std::shared_ptr<host::Texture2D> barImage;
    std::shared_ptr<host::Texture2D> barActiveImage;
    host::GUIContent searchContent;
    host::Vector2 size{32, 32};

private:
    void Clear();
    void OnLogMessageReceived(const std::string& logMessage, const std::string& stackTrace, host::LogType logType);
    std::string GetLogString(const LogNode& logNode) const;
    // The three parts of the window: the bar of buttons and filters, the list of records that pass the
    // filters and the search (a record pressed becomes the selected one), and the selected record's
    // message and stack trace (pressed: copied to the clipboard).
    void DrawToolbar();
    void DrawLogList();
    void DrawSelectedRecord();
    // Whether the filter of records of `logType` lets them through.
    bool PassesFilter(host::LogType logType) const;
    host::Log::Hook CaptureHook();
    /// The daily file opened for appending (its folder made first), or null after logging the failure.
    std::unique_ptr<std::ofstream> OpenDailyFile();

    std::deque<std::shared_ptr<LogNode>> m_LogNodes;
    host::Vector2 m_LogScrollPosition;
    host::Vector2 m_StackScrollPosition;
    std::int32_t m_InfoCount = 0;
    std::int32_t m_WarningCount = 0;
    std::int32_t m_ErrorCount = 0;
    std::int32_t m_FatalCount = 0;
    std::shared_ptr<LogNode> m_SelectedNode;
    bool m_LockScroll = false;
    std::int32_t m_MaxLine = 100;
    bool m_InfoFilter = true;
    bool m_WarningFilter = true;
    bool m_ErrorFilter = true;
    bool m_FatalFilter = true;
    bool m_saveLog = false;
    host::Color32 m_InfoColor{255, 255, 255, 255};
    host::Color32 m_WarningColor{255, 235, 4, 255};
    host::Color32 m_ErrorColor{255, 0, 0, 255};
    host::Color32 m_FatalColor{178, 51, 51, 255};
    std::unique_ptr<std::ofstream> writer;
    bool showSearchText = false;
    host::GUIStyle searchStyle;
    host::GUIStyle barStyle;
    host::Rect tempRect;
    std::string filterText;
    bool capturing_ = false;
    /// The thread that initialised the console; messages logged on other threads are not captured.
    std::thread::id m_MainThreadId;
};

}  // namespace liftoff
