// The game logic's log: conditional lines to the engine's log, and the daily log file.
//
// Logger::Log, Warning and Error are conditional on the compile-time symbol "Debugger": call them
// through the macros LIFTOFF_LOGGER_LOG(obj), LIFTOFF_LOGGER_WARNING(obj) and LIFTOFF_LOGGER_ERROR(obj).
// In a translation unit compiled with Debugger (or LIFTOFF_DEBUGGER) defined, a macro passes the value's
// text form to the engine's log; without it the whole call, the evaluation of its argument included,
// is dropped by the preprocessor. The functions themselves always log.
//
// The daily log file: "<Sandbox root>/Log_yyyy-MM-dd.txt" (local date, computed on every write, so
// lines after midnight go to the next day's file), UTF-8 without byte-order mark, one line per call:
// "{0}: {1}: {2}" with the local date and time in the general pattern "G", the log kind's name (its
// digits outside the enumeration) and the text as passed. The file is opened, appended to and closed
// per line; the Sandbox root must already exist.
#pragma once

#include <string>
#include <string_view>

#include "host/core/DateTime.h"
#include "host/core/Log.h"
#include "util/StringHelper.h"

namespace liftoff {

/// Static log operations.
class Logger {
public:
    Logger() = delete;

    /// Whether the game logic wants its log written; nothing in the library reads it. False at start.
    static bool writeLog();
    static void SetwriteLog(bool value);

    /// `obj`'s text form to the engine's log at information level (a null value shows "Null").
    template <detail::TextValue T>
    static void Log(const T& obj) {
        host::Log::Info(Text(detail::MakeArg(obj)));
    }
    /// `obj`'s text form at warning level.
    template <detail::TextValue T>
    static void Warning(const T& obj) {
        host::Log::Warning(Text(detail::MakeArg(obj)));
    }
    /// `obj`'s text form at error level.
    template <detail::TextValue T>
    static void Error(const T& obj) {
        host::Log::Error(Text(detail::MakeArg(obj)));
    }

    /// Appends one line to today's log file (see above). Replaces the calling thread's shared builder
    /// (through the Sandbox path). A missing Sandbox root throws host::DirectoryNotFoundException and
    /// creates nothing.
    static void WriteLogToText(std::string_view log, host::LogType logType = host::LogType::Error);

private:
    /// Today's log file path.
    static std::string LogFilePath();
    static std::string LogFilePathAt(const host::DateTime& now);
    static std::string Text(const host::FormatArg& value);
};

}  // namespace liftoff

#if defined(Debugger) || defined(LIFTOFF_DEBUGGER)
#define LIFTOFF_LOGGER_LOG(...) ::liftoff::Logger::Log(__VA_ARGS__)
#define LIFTOFF_LOGGER_WARNING(...) ::liftoff::Logger::Warning(__VA_ARGS__)
#define LIFTOFF_LOGGER_ERROR(...) ::liftoff::Logger::Error(__VA_ARGS__)
#else
#define LIFTOFF_LOGGER_LOG(...) ((void)0)
#define LIFTOFF_LOGGER_WARNING(...) ((void)0)
#define LIFTOFF_LOGGER_ERROR(...) ((void)0)
#endif
