// The transfer engine against a real server on 127.0.0.1, on a manual transfer clock: when a transfer
// that waits for bytes gives up.
#include "host/net/HttpClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"
#include "support/ContentServer.h"
#include "support/TempFolder.h"
#include "support/TransferWait.h"

namespace fs = std::filesystem;
using namespace liftoff::host;
using liftoff::testing::ContentServer;

namespace {

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(temp.Root() / "slow.bin", std::ios::binary) << std::string(kBodySize, 's');
        Engine::Reset(clock);
        server = std::make_unique<ContentServer>(temp.Path());
    }
    void TearDown() override {
        HttpClient::Shutdown();
        server.reset();
        Engine::Reset();
    }
    void Frame() {
        clock->Advance(1.0 / 60);
        Engine::Step();
    }
    // Steps frames until `transfer` has received `bytes` of its body.
    void WaitForBytes(const std::shared_ptr<HttpTransfer>& transfer, std::int64_t bytes) {
        ASSERT_TRUE(liftoff::testing::StepUntil(*clock, [&] { return transfer->Received() == bytes; }))
            << transfer->Received() << " of " << bytes << " bytes";
    }

    static constexpr std::size_t kBodySize = 4000;  // bytes: held answers send 2000, then 1000 per release
    liftoff::testing::TempFolder temp;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    liftoff::testing::ManualTransferClock transferClock;
    std::unique_ptr<ContentServer> server;
};

// Bytes arrive at 0 s and at 4 s, then no more: a stall time-out counts from the last byte, a whole
// time-out from the start, whatever arrived since.
TEST_F(HttpClientTest, ATransferWaitingForBytesEndsAtItsTimeOutCountedFromTheLastByteOrFromTheStart) {
    const struct {
        const char* name;
        bool stall;
        double endsAt;  // seconds on the transfer clock
        const char* error;
    } cases[] = {{"stall time-out", true, 9, "The transfer stalled for more than 5 seconds."},
                 {"whole time-out", false, 5, "The request timed out after 5 seconds."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->SetFault("/slow.bin", ContentServer::Fault::Hold);
        HttpRequest request;
        request.url = server->BaseUrl() + "/slow.bin";
        request.timeoutSeconds = 5;
        request.stallTimeout = c.stall;
        std::optional<HttpResult> result;
        const auto transfer = HttpClient::Start(request, [&](const HttpResult& r) { result = r; });
        WaitForBytes(transfer, 2000);  // at 0 s
        transferClock.Advance(4);
        server->ReleaseStalls();
        WaitForBytes(transfer, 3000);  // at 4 s
        if (c.stall) {
            transferClock.Advance(4);  // 8 s since the start, 4 s since the last byte
            Frame();
            EXPECT_FALSE(result) << result->error;
        }
        transferClock.Advance(c.endsAt - 0.001 - (c.stall ? 8 : 4));
        Frame();
        EXPECT_FALSE(result) << result->error;
        transferClock.Advance(0.001);
        Frame();
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->ok);
        EXPECT_EQ(result->error.rfind(c.error, 0), 0u) << result->error;
    }
}

}  // namespace
