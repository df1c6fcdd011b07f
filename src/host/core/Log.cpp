#include "host/core/Log.h"

#include <cstdio>
#include <typeinfo>

#include "host/core/Errors.h"

namespace liftoff::host {

namespace {
bool& Echo() {
    static bool echo = true;
    return echo;
}
}  // namespace

Event<void(const std::string&, const std::string&, LogType)>& Log::MessageReceived() {
    static Event<void(const std::string&, const std::string&, LogType)> event;
    return event;
}

void Log::SetTerminalEcho(bool on) { Echo() = on; }
bool Log::TerminalEcho() { return Echo(); }

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    const std::string text(message);
    const std::string trace(stackTrace);
    if (Echo()) {
        const char* tag = "";
        switch (type) {
            case LogType::Error: tag = "[Error] "; break;
            case LogType::Assert: tag = "[Assert] "; break;
            case LogType::Warning: tag = "[Warning] "; break;
            case LogType::Log: tag = ""; break;
            case LogType::Exception: tag = "[Exception] "; break;
        }
        std::fprintf(stderr, "%s%s\n", tag, text.c_str());
        std::fflush(stderr);
    }
    MessageReceived().Invoke(text, trace, type);
}

void Log::Info(std::string_view message) { Write(LogType::Log, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }
void Log::Assert(std::string_view message) { Write(LogType::Assert, message); }

void Log::Exception(const std::exception& error) {
    const auto* host = dynamic_cast<const host::Exception*>(&error);
    const std::string kind = host != nullptr ? host->KindName() : "Exception";
    Write(LogType::Exception, kind + ": " + error.what(), kind);
}

void Log::CurrentException() {
    try {
        throw;
    } catch (const std::exception& e) {
        Exception(e);
    } catch (...) {
        Write(LogType::Exception, "Exception: unknown error", "Exception");
    }
}

}  // namespace liftoff::host
