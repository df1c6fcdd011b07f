#include "host/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "host/core/Errors.h"

namespace liftoff::host {

namespace {

// A message logged from inside a hook, delivered after the current one to every hook but its origin.
struct Pending {
    LogType type;
    std::string message;
    std::string stackTrace;
    LogHook origin;  // the hook that logged it
    int depth = 0;   // how many hooks' answers deep it lies
};

struct State {
    LogHooks hooks;
    bool echo = true;
    Log::HookErrorSink hookErrorSink;
    bool delivering = false;
    std::vector<Pending> pending;
    // While a message is being delivered: its depth, and the hook being called (null between hooks).
    int depth = 0;
    const LogHook* calling = nullptr;
    bool chainCut = false;  // a message past the depth limit was dropped in this delivery
};

State& S() {
    static State* state = new State();  // lives to the end of the process: hooks may log from destructors
    return *state;
}

// Runs `f` when the scope ends, on every path.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F f) : f_(std::move(f)) {}
    ~ScopeExit() { f_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F f_;
};

// The kind name of an error: the host's kind, "Exception" for other standard errors.
std::string KindOf(const std::exception& error) {
    const auto* host = dynamic_cast<const host::Exception*>(&error);
    return host != nullptr ? host->KindName() : "Exception";
}

// The error being handled, as "<Kind>: <message>" (call inside a catch block).
std::string DescribeCurrentError() {
    if (!std::current_exception()) return "Exception: unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        return KindOf(e) + ": " + e.what();
    } catch (...) {
        return "Exception: unknown error";
    }
}

// Last resort when the log itself cannot go on (out of memory): a fixed line on standard error.
void ReportLogFailure() noexcept { std::fputs("[Log] A message could not be delivered.\n", stderr); }

void Echo(LogType type, const std::string& message) {
    const char* tag = "";
    switch (type) {
        case LogType::Error: tag = "[Error] "; break;
        case LogType::Assert: tag = "[Assert] "; break;
        case LogType::Warning: tag = "[Warning] "; break;
        case LogType::Log: tag = ""; break;
        case LogType::Exception: tag = "[Exception] "; break;
    }
    std::fprintf(stderr, "%s%s\n", tag, message.c_str());
    std::fflush(stderr);
}

}  // namespace

// ---- LogHooks ----

void LogHooks::Add(LogHook hook) {
    if (hook) entries_.push_back(Entry{std::move(hook)});
}

void LogHooks::Remove(const LogHook& hook) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (it->removed || !(it->hook == hook)) continue;
        if (dispatching_) it->removed = true;  // erased once the dispatch is over
        else entries_.erase(std::next(it).base());
        return;
    }
}

void LogHooks::Clear() {
    if (!dispatching_) {
        entries_.clear();
        return;
    }
    for (auto& e : entries_) e.removed = true;
}

std::size_t LogHooks::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

bool LogHooks::Contains(const LogHook& hook) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return !e.removed && e.hook == hook; });
}

void LogHooks::Dispatch(const std::string& message, const std::string& stackTrace, LogType type, const LogHook* skip) {
    State& s = S();
    dispatching_ = true;
    ScopeExit done([this, &s] {
        s.calling = nullptr;
        dispatching_ = false;
        Compact();
    });
    // Hooks added during the dispatch sit past `count` and wait for the next message.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || (skip != nullptr && entries_[i].hook == *skip)) continue;
        const LogHook hook = entries_[i].hook;  // the list may grow or the hook remove itself meanwhile
        s.calling = &hook;
        try {
            hook(message, stackTrace, type);
        } catch (...) {
            Log::ReportHookError();
        }
        s.calling = nullptr;
    }
}

void LogHooks::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

// ---- Log ----

LogHooks& Log::MessageReceived() { return S().hooks; }

void Log::SetTerminalEcho(bool on) { S().echo = on; }
bool Log::TerminalEcho() { return S().echo; }

void Log::SetHookErrorSink(HookErrorSink sink) { S().hookErrorSink = std::move(sink); }

void Log::ReportToSink(const std::string& text) noexcept {
    try {
        if (S().hookErrorSink) {
            const HookErrorSink sink = S().hookErrorSink;
            sink(text);
        } else {
            std::fprintf(stderr, "[Log] %s\n", text.c_str());
            std::fflush(stderr);
        }
    } catch (...) {
        // the report itself failed: nothing is left to tell
    }
}

void Log::ReportHookError() noexcept {
    try {
        ReportToSink("A log hook failed: " + DescribeCurrentError());
    } catch (...) {
        ReportLogFailure();
    }
}

void Log::Deliver(LogType type, const std::string& message, const std::string& stackTrace, const Hook* skip) {
    if (S().echo) Echo(type, message);
    S().hooks.Dispatch(message, stackTrace, type, skip);
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) noexcept {
    try {
        State& s = S();
        if (s.delivering) {
            // Logged by a hook: queued one level deeper than the message it answers, or dropped past the limit.
            const int depth = s.depth + 1;
            if (depth <= kMaxHookDepth) {
                s.pending.push_back(Pending{type, std::string(message), std::string(stackTrace),
                                            s.calling != nullptr ? *s.calling : LogHook(), depth});
            } else if (!std::exchange(s.chainCut, true)) {
                ReportToSink("Log hooks logged in answer to each other more than " + std::to_string(kMaxHookDepth) +
                             " levels deep; the deeper messages were dropped, the first of them: \"" +
                             std::string(message) + "\"");
            }
            return;
        }
        s.delivering = true;
        ScopeExit done([&s] {
            s.delivering = false;
            s.depth = 0;
            s.chainCut = false;
            s.pending.clear();
        });
        Deliver(type, std::string(message), std::string(stackTrace), nullptr);
        // Messages logged by hooks, in order; they may log further ones, which join the end. None goes
        // back to the hook that logged it.
        for (std::size_t i = 0; i < s.pending.size(); ++i) {
            Pending next = std::move(s.pending[i]);
            s.depth = next.depth;
            Deliver(next.type, next.message, next.stackTrace, next.origin ? &next.origin : nullptr);
        }
    } catch (...) {
        ReportLogFailure();
    }
}

void Log::Info(std::string_view message) noexcept { Write(LogType::Log, message); }
void Log::Warning(std::string_view message) noexcept { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) noexcept { Write(LogType::Error, message); }
void Log::Assert(std::string_view message) noexcept { Write(LogType::Assert, message); }

void Log::Exception(const std::exception& error) noexcept {
    try {
        const std::string kind = KindOf(error);
        Write(LogType::Exception, kind + ": " + error.what(), kind);
    } catch (...) {
        ReportLogFailure();
    }
}

void Log::CurrentException() noexcept {
    if (!std::current_exception()) {
        Write(LogType::Exception, "Exception: unknown error", "Exception");
        return;
    }
    try {
        throw;
    } catch (const std::exception& e) {
        Exception(e);
    } catch (...) {
        Write(LogType::Exception, "Exception: unknown error", "Exception");
    }
}

}  // namespace liftoff::host
