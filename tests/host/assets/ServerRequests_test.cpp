// Requests to content servers as awaited tasks: asking each address in turn, a transfer's result reaching
// its awaiter in the frame step it ends in, and a request whose owner goes first, against a real server
// on 127.0.0.1.
#include "host/assets/ServerRequests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"
#include "support/ContentServer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TransferWait.h"

namespace fs = std::filesystem;
using namespace liftoff::host;
using liftoff::testing::ContentServer;

namespace {

using Answer = ServerAnswer<std::string>;

TEST(AskEachServer, AsksTheNextAddressOnlyOnceTheOneBeforeHasAnsweredAndEndsWithTheFirstValueOrTheFirstError) {
    const struct {
        const char* name;
        std::vector<Answer> answers;  // what each address gives, in turn
        std::size_t asked;
        Answer result;
    } cases[] = {
        {"the first answers", {{"v1", {}}, {"v2", {}}}, 1, {"v1", {}}},
        {"the fallback answers", {{std::nullopt, "down"}, {"v2", {}}}, 2, {"v2", {}}},
        {"none answers", {{std::nullopt, "down"}, {std::nullopt, "refused"}}, 2, {std::nullopt, "down"}},
        {"the first error says nothing", {{std::nullopt, ""}, {std::nullopt, "refused"}}, 2, {std::nullopt, "refused"}},
        {"no address", {}, 0, {std::nullopt, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> urls;
        for (std::size_t i = 0; i < c.answers.size(); ++i) urls.push_back("http://127.0.0.1:9/" + std::to_string(i));
        std::vector<std::string> asked;
        std::vector<TaskCompletionSource<Answer>> sources;
        auto task = ServerRequests::AskEachServer<std::string>(urls, [&](const std::string& url) {
            asked.push_back(url);
            sources.emplace_back();
            return sources.back().GetTask();
        });
        for (std::size_t i = 0; i < c.answers.size() && !task.IsDone(); ++i) {
            ASSERT_EQ(asked.size(), i + 1);  // the next one waits for this answer
            EXPECT_EQ(asked.back(), urls[i]);
            sources.back().TrySetResult(c.answers[i]);  // ends the task inside this call when it was the last
        }
        ASSERT_TRUE(task.IsDone());
        EXPECT_EQ(asked.size(), c.asked);
        const Answer result = task.Result();
        EXPECT_EQ(result.Value, c.result.Value);
        EXPECT_EQ(result.Error, c.result.Error);
    }
}

class ServerRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset(clock);
        std::ofstream(temp.Root() / "v.txt") << "100";
        server = std::make_unique<ContentServer>(temp.Root().string());
    }
    void TearDown() override {
        HttpClient::Shutdown();
        server.reset();
        Engine::Reset();
    }
    HttpRequest Get(const std::string& path) const {
        HttpRequest q;
        q.url = server->BaseUrl() + path;
        q.timeoutSeconds = 60;
        return q;
    }

    liftoff::testing::TempFolder temp;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<ContentServer> server;
    liftoff::testing::LogCapture log;
};

TEST_F(ServerRequestsTest, AFetchEndsWithItsResultInTheFrameStepInWhichItsTransferEnds) {
    ServerRequests requests;
    const std::uint64_t seen = HttpClient::Completions();
    auto task = requests.Fetch(Get("/v.txt"));
    // The transfer ends on the worker; its result waits for the frame step.
    for (int i = 0; i < 1500 && HttpClient::Completions() == seen; ++i)
        HttpClient::WaitForCompletion(seen, std::chrono::milliseconds(20));
    ASSERT_GT(HttpClient::Completions(), seen);
    EXPECT_FALSE(task.IsDone());
    clock->Advance(1.0 / 60);
    Engine::Step();
    ASSERT_TRUE(task.IsDone());
    const HttpResult r = task.Result();
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "100");
}

// A request awaited by a coroutine that records how far it got, as a package's request does.
Task<void> Await(ServerRequests& requests, HttpRequest q, bool* resumed) {
    const HttpResult r = co_await requests.Fetch(std::move(q));
    *resumed = true;  // a package would use itself here
    (void)r;
}

TEST_F(ServerRequestsTest, ARequestWhoseOwnerGoesFirstEndsAtOnceRunsNothingPastItsAwaitAndItsLateAnswerIsDropped) {
    liftoff::testing::ManualTransferClock transferClock;  // never moved: the held answer never times out
    server->SetFault("/v.txt", ContentServer::Fault::Stall);
    auto owner = std::make_unique<ServerRequests>();
    bool resumed = false;
    auto awaited = Await(*owner, Get("/v.txt"), &resumed);
    bool quietResumed = false;
    ServerRequests::Run(Await(*owner, Get("/v.txt"), &quietResumed));
    ASSERT_TRUE(liftoff::testing::StepUntil(*clock, [&] { return server->RequestCount("/v.txt") == 2; }));
    EXPECT_FALSE(awaited.IsDone());

    owner.reset();
    ASSERT_TRUE(awaited.IsDone());
    EXPECT_THROW(awaited.Result(), RequestCancelled);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(quietResumed);
    // The answers come once released and find nobody; a request run quietly left no log line.
    server->ReleaseStalls();
    ASSERT_TRUE(liftoff::testing::StepUntil(*clock, [] { return HttpClient::Pending() == 0; }));
    EXPECT_FALSE(resumed);
    EXPECT_EQ(log.All(), std::vector<std::string>{});
}

}  // namespace
