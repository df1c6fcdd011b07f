// The client program as a whole process: how a run that cannot go on ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ClientRun.h"
#include "support/ContentServer.h"
#include "support/TempFolder.h"

namespace liftoff {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ClientRun;
using testing::RunClient;

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(fs::path(LIFTOFF_SAMPLE_OUT) / "app", app, fs::copy_options::recursive);
        fs::create_directories(cwd);
        fs::create_directories(served);
    }
    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
        return n;
    }

    liftoff::testing::TempFolder temp;
    const fs::path app = temp.Root() / "app";
    const fs::path user = temp.Root() / "user";
    const fs::path cwd = temp.Root() / "cwd";
    const fs::path served = temp.Root() / "served";
};

// A typo in the version text's address: the server answers 404 to every fetch.
TEST_F(ClientTest, WithYesAVersionAddressAnswering404EndsTheRunWithStatus1AtTheFifthBox) {
    testing::ContentServer server(served.string());
    const std::string url = server.BaseUrl() + "/PC/verison.txt";
    const ClientRun run = RunClient({"--mode", "host", "--server", server.BaseUrl(), "--version-url", url, "--app",
                                     app.string(), "--user", user.string(), "--yes"},
                                    cwd, 30s);
    ASSERT_TRUE(run.ended) << "the client never gave up:\n" << run.output.substr(0, 2000);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(server.RequestCount("/PC/verison.txt"), 5);
    EXPECT_EQ(Count(run.output, "\n网络连接失败\n"), 5) << run.output;
    EXPECT_EQ(Count(run.output, "下载失败 : " + url + ": The server answered with status 404."), 5) << run.output;
    EXPECT_NE(run.output.find("liftoff_client: the same failure box has come 5 times, giving up: 网络连接失败"),
              std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace liftoff
