// The client program as a whole process: how a run that cannot go on ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ClientProcess.h"
#include "support/ContentServer.h"
#include "support/TempFolder.h"

namespace liftoff {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ClientProcess;

// How a run of the client ended: its exit status (-1: it did not end in time) and what it wrote.
struct ClientRun {
    int status;
    std::string output;
};
ClientRun RunClient(const std::vector<std::string>& args, const fs::path& cwd) {
    ClientProcess client(LIFTOFF_CLIENT, args, cwd);
    const int status = client.Wait(30s);
    return {status, client.Output()};
}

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
                                    cwd);
    ASSERT_NE(run.status, -1) << "the client never gave up:\n" << run.output.substr(0, 2000);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(server.RequestCount("/PC/verison.txt"), 5);
    EXPECT_EQ(Count(run.output, "\n网络连接失败\n"), 5) << run.output;
    EXPECT_EQ(Count(run.output, "下载失败 : " + url + ": The server answered with status 404."), 5) << run.output;
    EXPECT_NE(run.output.find("liftoff_client: the same failure box has come 5 times, giving up: 网络连接失败"),
              std::string::npos)
        << run.output;
}

// A bad option ends the run at once with status 2 and the reason, and makes nothing: no per-user
// folder, nothing in the folder the client runs in, no request.
TEST_F(ClientTest, ABadOptionEndsTheRunAtOnceWithStatus2AndTheReasonAndMakesNothing) {
    testing::ContentServer server(served.string());
    const std::string port = std::to_string(server.Port());
    const fs::path typo = temp.Root() / "ap";
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const Case cases[] = {
        {{"--mode", "host", "--server", "127.0.0.1:" + port, "--user", user.string()},
         "liftoff_client: --server 127.0.0.1:" + port + ": it has no scheme"},
        {{"--app", typo.string()}, "liftoff_client: --app " + typo.string() + ": there is no such folder"},
        {{"--app", served.string(), "--yes"},
         "liftoff_client: --app " + served.string() + ": it is not an application folder"},
        {{"--app", app.string(), "--user", user.string(), "--frames", "ten"}, "liftoff_client: --frames ten: "},
    };
    for (const Case& c : cases) {
        const ClientRun run = RunClient(c.args, cwd);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(run.output.rfind(c.reason, 0), 0u) << run.output;
        EXPECT_FALSE(fs::exists(user)) << c.reason;
        EXPECT_FALSE(fs::exists(typo.string() + "-user")) << c.reason;
        EXPECT_FALSE(fs::exists(served.string() + "-user")) << c.reason;
        EXPECT_TRUE(fs::is_empty(cwd)) << c.reason;
    }
    EXPECT_EQ(server.RequestCount(), 0);
}

}  // namespace
}  // namespace liftoff
