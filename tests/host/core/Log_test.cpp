#include "host/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Errors.h"
#include "support/LogCapture.h"

namespace liftoff::host {
namespace {

// A hook with a name that writes "<name>:<message>" into a shared journal and runs an optional action.
class Recorder {
public:
    Recorder(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
    ~Recorder() { Log::MessageReceived().Remove(Hook()); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    Log::Hook Hook() { return Log::Hook::Bind<&Recorder::OnLine>(this); }
    void Subscribe() { Log::MessageReceived().Add(Hook()); }
    /// Runs once per message, after the line is noted.
    std::function<void(const std::string&)> action;

private:
    void OnLine(const std::string& message, const std::string&, LogType) {
        journal_.push_back(name_ + ":" + message);
        if (action) action(message);
    }
    std::string name_;
    std::vector<std::string>& journal_;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetHookErrorSink([this](std::string_view report) { reports.emplace_back(report); });
    }
    void TearDown() override { Log::SetHookErrorSink(nullptr); }

    liftoff::testing::LogCapture capture;  // first hook: every line that was delivered
    std::vector<std::string> journal;
    std::vector<std::string> reports;
};

TEST_F(LogTest, AFailingHookIsReportedOnceAndTheOtherHooksAndTheCallerGoOn) {
    Recorder before("before", journal), failing("failing", journal), after("after", journal);
    failing.action = [](const std::string&) { throw IOException("No space left on device"); };
    for (Recorder* r : {&before, &failing, &after}) r->Subscribe();

    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"Info", [] { Log::Info("x"); }},
        {"Exception", [] { Log::Exception(InvalidOperationException("x")); }},
        {"CurrentException",
         [] {
             try {
                 throw InvalidOperationException("x");
             } catch (...) {
                 Log::CurrentException();
             }
         }},
    };
    for (const auto& [name, call] : calls) {
        journal.clear();
        reports.clear();
        capture.Clear();
        EXPECT_NO_THROW(call()) << name;
        ASSERT_EQ(journal.size(), 3u) << name;
        EXPECT_EQ(journal[2].rfind("after:", 0), 0u) << name;
        EXPECT_EQ(reports, std::vector<std::string>{"A log hook failed: IOException: No space left on device"}) << name;
        EXPECT_EQ(capture.Lines().size(), 1u) << name << ": the report does not go through the log";
    }
}

TEST_F(LogTest, AHookRemovedOrDestroyedDuringADispatchIsNotCalledAfterThat) {
    Recorder first("first", journal), removed("removed", journal);
    auto destroyed = std::make_unique<Recorder>("destroyed", journal);
    first.action = [&](const std::string& message) {
        if (message != "go") return;
        Log::MessageReceived().Remove(removed.Hook());
        destroyed.reset();  // its destructor removes its hook
    };
    first.Subscribe();
    removed.Subscribe();
    destroyed->Subscribe();
    Log::Info("go");
    Log::Info("next");
    EXPECT_EQ(journal, (std::vector<std::string>{"first:go", "first:next"}));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Log::MessageReceived().Count(), 2u) << "the capture and the first recorder";
}

TEST_F(LogTest, AHookAddedDuringADispatchIsFirstCalledForTheNextMessage) {
    Recorder adder("adder", journal), added("added", journal);
    adder.action = [&](const std::string& message) {
        if (message == "add") added.Subscribe();
    };
    adder.Subscribe();
    Log::Info("add");
    Log::Info("next");
    EXPECT_EQ(journal, (std::vector<std::string>{"adder:add", "adder:next", "added:next"}));
}

TEST_F(LogTest, AMessageLoggedFromAHookIsDeliveredWholeAfterTheCurrentOneToEveryHookButTheOneThatLoggedIt) {
    Recorder a("a", journal), b("b", journal);
    a.action = [](const std::string& message) {
        if (message == "outer") {
            Log::Warning("inner 1");
            Log::Error("inner 2");
        }
    };
    b.action = [](const std::string& message) {
        if (message == "inner 1") Log::Info("innermost");
    };
    a.Subscribe();
    b.Subscribe();
    Log::Info("outer");
    EXPECT_EQ(journal, (std::vector<std::string>{"a:outer", "b:outer", "b:inner 1", "b:inner 2", "a:innermost"}));
    EXPECT_EQ(capture.Lines(), (std::vector<liftoff::testing::LogLine>{{"outer", LogType::Log},
                                                                       {"inner 1", LogType::Warning},
                                                                       {"inner 2", LogType::Error},
                                                                       {"innermost", LogType::Log}}));
    EXPECT_TRUE(reports.empty());
}

// The usual re-entry guard: it never sees itself, since a message logged from a hook is delivered after
// the current one. The hook must still be called only for the messages it did not log.
TEST_F(LogTest, AGuardedHookThatLogsOnceForEachMessageItReceivesIsNotCalledForItsOwnMessages) {
    int calls = 0;
    int depth = 0;
    Recorder echo("echo", journal);
    echo.action = [&](const std::string& message) {
        if (depth > 0 || ++calls > 100) return;  // the cap only keeps a broken log from running for ever
        ++depth;
        Log::Info("seen: " + message);
        --depth;
    };
    echo.Subscribe();
    for (int i = 0; i < 1000; ++i) {
        calls = 0;
        capture.Clear();
        Log::Info("m");
        ASSERT_EQ(calls, 1) << "message " << i;
        ASSERT_EQ(capture.All(), (std::vector<std::string>{"m", "seen: m"})) << "message " << i;
    }
    EXPECT_TRUE(reports.empty());
}

// Each of two hooks logs once for each message it receives: every message is answered by the other hook,
// so the chain would never end; it is cut past the depth limit and reported once per message logged.
TEST_F(LogTest, HooksThatAnswerEachOthersMessagesStopAtTheDepthLimitAndTheCutIsReportedOnce) {
    Recorder ping("ping", journal), pong("pong", journal);
    int answers = 0;  // capped only to keep a broken log from running for ever
    ping.action = [&](const std::string& message) {
        if (++answers < 1000) Log::Info("ping<" + message + ">");
    };
    pong.action = [&](const std::string& message) {
        if (++answers < 1000) Log::Info("pong<" + message + ">");
    };
    ping.Subscribe();
    pong.Subscribe();
    for (int round = 1; round <= 3; ++round) {
        capture.Clear();
        answers = 0;
        Log::Info("m");
        // The message, then two answers at each level.
        EXPECT_EQ(capture.Lines().size(), 1u + 2u * Log::kMaxHookDepth) << "round " << round;
        EXPECT_EQ(capture.All()[1], "ping<m>");
        EXPECT_EQ(capture.All()[3], "pong<ping<m>>");
        ASSERT_EQ(reports.size(), static_cast<std::size_t>(round));
        EXPECT_EQ(reports.back().rfind("Log hooks logged in answer to each other more than 4 levels deep; the "
                                       "deeper messages were dropped, the first of them: \"",
                                       0),
                  0u)
            << reports.back();
    }
}

TEST_F(LogTest, ErrorLoggingOutsideACatchBlockLogsAnUnknownError) {
    EXPECT_NO_THROW(Log::CurrentException());
    EXPECT_EQ(capture.Messages(LogType::Exception), std::vector<std::string>{"Exception: unknown error"});
}

}  // namespace
}  // namespace liftoff::host
