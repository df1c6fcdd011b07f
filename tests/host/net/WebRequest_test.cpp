#include "host/net/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"
#include "host/net/HttpClient.h"
#include "support/ContentServer.h"
#include "support/TempFolder.h"
#include "support/TransferWait.h"

namespace fs = std::filesystem;
using namespace liftoff::host;
using liftoff::testing::ContentServer;

namespace {

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(folder / "version.txt", std::ios::binary) << "1.2.3\n";
        Engine::Reset(clock);
        server = std::make_unique<ContentServer>(folder.string());
    }
    void TearDown() override {
        HttpClient::Shutdown();
        server.reset();
        Engine::Reset();
    }
    // Steps frames until `op` has ended; whenever no transfer has ended for a while, the transfer clock
    // moves by a second, so that a stalled request reaches its time-out.
    void Wait(const std::shared_ptr<WebRequestOperation>& op) {
        ASSERT_TRUE(liftoff::testing::StepUntilDone(op, *clock, [&] { transferClock.Advance(1); }));
    }
    void Frame() {
        clock->Advance(1.0 / 60);
        Engine::Step();
    }
    liftoff::testing::TempFolder temp;
    const fs::path folder = temp.Root();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    liftoff::testing::ManualTransferClock transferClock;
    std::unique_ptr<ContentServer> server;
};

TEST_F(WebRequestTest, SuccessKeepsTheBodyUnchanged) {
    auto op = WebRequest::Get(server->BaseUrl() + "/version.txt");
    EXPECT_FALSE(op->IsDone());
    Wait(op);
    EXPECT_TRUE(op->IsSuccess());
    EXPECT_EQ(op->Text(), "1.2.3\n");
    EXPECT_EQ(op->ResponseCode(), 200);
    EXPECT_TRUE(op->Error().empty());
}

TEST_F(WebRequestTest, ErrorStatusTransportErrorStallAndBadAddressAreErrors) {
    server->SetFault("/stall.txt", ContentServer::Fault::Stall);
    std::ofstream(folder / "stall.txt", std::ios::binary) << std::string(1000, 'x');
    const std::string cases[] = {server->BaseUrl() + "/missing.txt", "http://127.0.0.1:1/x",
                                 server->BaseUrl() + "/stall.txt", "http://127.0.0.1/a\nb", "ftp://127.0.0.1/x"};
    for (const auto& url : cases) {
        SCOPED_TRACE(url);
        auto op = WebRequest::Get(url, 1);
        Wait(op);
        EXPECT_FALSE(op->IsSuccess());
        EXPECT_FALSE(op->Error().empty());
        EXPECT_TRUE(op->Text().empty());
    }
}

TEST_F(WebRequestTest, StalledRequestEndsWhenItsTimeOutHasPassedAndNotBefore) {
    server->SetFault("/stall.txt", ContentServer::Fault::Stall);
    std::ofstream(folder / "stall.txt", std::ios::binary) << std::string(1000, 'x');
    auto op = WebRequest::Get(server->BaseUrl() + "/stall.txt", 2);
    transferClock.Advance(1.999);
    Frame();
    EXPECT_FALSE(op->IsDone());
    transferClock.Advance(0.001);
    Frame();
    ASSERT_TRUE(op->IsDone());
    EXPECT_FALSE(op->IsSuccess());
    EXPECT_EQ(op->Error().rfind("The request timed out after 2 seconds.", 0), 0u) << op->Error();
}

}  // namespace
