// The engine log: five kinds, entry points per level, and a message hook (message, stack trace, kind)
// with ordered subscribers. Without subscribers lines go to the default sink (the terminal).
// Main thread only.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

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

/// Static log facade.
class Log {
public:
    /// Hook signature: message, stack trace, kind.
    using Hook = Delegate<void(const std::string&, const std::string&, LogType)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Assert(std::string_view message);
    /// Logs an error object at Exception kind: "<Kind>: <message>", its kind as the stack trace.
    static void Exception(const std::exception& error);
    /// Logs the error that is being handled (call inside a catch block).
    static void CurrentException();
    /// Logs `message` at `type`.
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    /// Subscribers of every line, called in the order added.
    static Event<void(const std::string&, const std::string&, LogType)>& MessageReceived();

    /// Whether lines also go to standard error (on by default; tests turn it off).
    static void SetTerminalEcho(bool on);
    static bool TerminalEcho();
};

}  // namespace liftoff::host
