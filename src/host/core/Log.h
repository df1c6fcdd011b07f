// The engine log: five kinds, entry points per level, and a message hook (message, stack trace, kind)
// with ordered subscribers. Lines also go to the terminal unless that is turned off. Main thread only.
//
// Logging never throws, whatever a hook does:
// - each hook is called inside its own guard; an error it throws is reported once on standard error
//   (never through the log, so it cannot recurse), and the other hooks and the caller go on;
// - a hook removed during a dispatch (also by the destructor of its object) is not called after that;
//   one added during a dispatch is first called for the next message;
// - a message logged from inside a hook is delivered whole after the current one, to every hook but the
//   one that logged it; a chain of messages that hooks log in answer to each other ends at
//   Log::kMaxHookDepth levels, the cut reported once on standard error.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Delegate.h"
#include "host/core/Enum.h"

namespace liftoff::host {

/// The engine's log kinds.
enum class LogType : std::int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

}  // namespace liftoff::host

LIFTOFF_ENUM_NAMES(liftoff::host::LogType, {liftoff::host::LogType::Error, "Error"},
                   {liftoff::host::LogType::Assert, "Assert"}, {liftoff::host::LogType::Warning, "Warning"},
                   {liftoff::host::LogType::Log, "Log"}, {liftoff::host::LogType::Exception, "Exception"});

namespace liftoff::host {

/// Hook signature: message, stack trace, kind.
using LogHook = Delegate<void(const std::string&, const std::string&, LogType)>;

/// The log's subscribers, called in the order added. Changes made while a message is being delivered
/// take effect at once for removals and with the next message for additions.
class LogHooks {
public:
    /// Appends `hook` (an empty one is ignored); the same hook may be added more than once.
    void Add(LogHook hook);
    /// Removes the last occurrence of an equal hook; nothing when there is none.
    void Remove(const LogHook& hook);
    /// Removes every hook.
    void Clear();
    std::size_t Count() const;
    bool Contains(const LogHook& hook) const;

private:
    friend class Log;
    struct Entry {
        LogHook hook;
        bool removed = false;
    };
    /// Calls every hook but those equal to `skip` (when set).
    void Dispatch(const std::string& message, const std::string& stackTrace, LogType type, const LogHook* skip);
    void Compact();

    std::vector<Entry> entries_;
    bool dispatching_ = false;
};

/// Static log facade. None of its operations throws.
class Log {
public:
    using Hook = LogHook;
    /// Receives the report of a hook's failure: an error it threw, or a chain of answers that was cut.
    using HookErrorSink = std::function<void(std::string_view)>;

    /// How many levels deep hooks may log in answer to each other: a message logged by code outside the
    /// hooks is level 0, one logged by a hook while it receives a message of level n is level n + 1.
    /// A message past this level is dropped (not echoed, not delivered).
    static constexpr int kMaxHookDepth = 4;

    static void Info(std::string_view message) noexcept;
    static void Warning(std::string_view message) noexcept;
    static void Error(std::string_view message) noexcept;
    static void Assert(std::string_view message) noexcept;
    /// Logs an error object at Exception kind: "<Kind>: <message>", its kind as the stack trace.
    static void Exception(const std::exception& error) noexcept;
    /// Logs the error that is being handled (call inside a catch block).
    static void CurrentException() noexcept;
    /// Logs `message` at `type`.
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {}) noexcept;

    /// Subscribers of every line.
    static LogHooks& MessageReceived();

    /// Whether lines also go to standard error (on by default; tests turn it off).
    static void SetTerminalEcho(bool on);
    static bool TerminalEcho();

    /// Where the hooks' failures are reported: an error thrown by a hook as "A log hook failed: <Kind>:
    /// <message>"; a chain of their answers cut past kMaxHookDepth, once per message logged outside the
    /// hooks, as "Log hooks logged in answer to each other more than <n> levels deep; the deeper messages
    /// were dropped, the first of them: "<message>"". Standard error when none is set (null restores
    /// it). An error thrown by the sink itself is dropped.
    static void SetHookErrorSink(HookErrorSink sink);

private:
    friend class LogHooks;
    static void Deliver(LogType type, const std::string& message, const std::string& stackTrace, const Hook* skip);
    static void ReportHookError() noexcept;
    static void ReportToSink(const std::string& text) noexcept;
};

}  // namespace liftoff::host
