#include "startscreen/DowndloadVersion.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "boot/BootScene.h"
#include "boot/FsmManager.h"
#include "bus/EventManager.h"
#include "host/runtime/Engine.h"
#include "host/runtime/SceneObject.h"
#include "host/net/HttpClient.h"
#include "host/uikit/Button.h"
#include "host/uikit/Label.h"
#include "startscreen/StartController.h"
#include "startscreen/StartupScene.h"
#include "support/ContentServer.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace liftoff {
namespace {

using host::LogType;
using testing::ContentServer;

/// A port on 127.0.0.1 that nobody listens on: bound once to get a free one, then closed.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("no free port");
    ::close(fd);
    return ntohs(addr.sin_port);
}

class DowndloadVersionTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        host::Application::SetPersistentDataPath(user.Path());  // a cache of this test's own
        EventManager::ResetForTests();
        FsmManager::ResetForTests();
        folder.Write("version.txt", "1.0.7");
        server = std::make_unique<ContentServer>(folder.Path());
    }
    void TearDown() override {
        host::HttpClient::Shutdown();
        server.reset();
        EngineFixture::TearDown();
        EventManager::ResetForTests();
        FsmManager::ResetForTests();
    }

    /// A start-up object with a disabled BootScene and the fetch of `url` beside it; one start screen
    /// is created first unless `withScreen` is false.
    DowndloadVersion& Create(const std::string& url, bool withScreen = true, bool withBoot = true) {
        host::Scene& scene = host::Engine::CreateScene("Startup");
        if (withScreen && screen == nullptr) screen = &StartupScene::CreateStartScreen(scene);
        host::SceneObject& object = scene.CreateObject("BootScene");
        object.SetActive(false);
        if (withBoot) boot = &object.AddComponent<BootScene>(false);
        DowndloadVersion& fetch = object.AddComponent<DowndloadVersion>();
        fetch.urlPath = url;
        object.SetActive(true);
        return fetch;
    }
    std::string Url(const std::string& path) const { return server->BaseUrl() + path; }

    /// Steps frames until `done` holds; the real-time limit only guards against a hang.
    bool RunUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Frame();
            std::this_thread::yield();
        }
        return true;
    }
    bool RunUntilBox(std::uint64_t count) {
        return RunUntil([&] { return screen->MessageBoxCount() >= count; });
    }
    bool BoxShown() const { return screen->MessageBox()->ActiveSelf(); }
    std::string BoxText() const { return screen->MessageText()->Text(); }

    testing::TempFolder folder;
    testing::TempFolder user;
    std::unique_ptr<ContentServer> server;
    StartController* screen = nullptr;
    BootScene* boot = nullptr;
};

struct FetchedText {
    std::string text;
    std::string logged;  // after "下载完成 : "
};
void PrintTo(const FetchedText& t, std::ostream* os) { *os << ::testing::PrintToString(t.text); }

class DowndloadVersionSuccessTest : public DowndloadVersionTest, public ::testing::WithParamInterface<FetchedText> {};

TEST_P(DowndloadVersionSuccessTest, SuccessStoresTheWholeTextAsTheGameVersionAndEnablesBootScene) {
    const std::string text = GetParam().text;
    folder.Write("version.txt", text);
    Create(Url("/version.txt"));
    EXPECT_FALSE(boot->Enabled());
    ASSERT_TRUE(RunUntil([&] { return boot->Enabled(); }));
    EXPECT_EQ(boot->gameVersion, text);
    EXPECT_EQ(log.Messages(LogType::Log), (std::vector<std::string>{"下载完成 : " + GetParam().logged}));
    EXPECT_TRUE(log.Messages(LogType::Error).empty());
    EXPECT_EQ(screen->MessageBoxCount(), 0u);
}

// Plain, empty, with blanks and a line break (kept as they are, escaped in the log line), a text that
// would fake a log line of its own, and non-ASCII.
INSTANTIATE_TEST_SUITE_P(Texts, DowndloadVersionSuccessTest,
                         ::testing::Values(FetchedText{"1.0.7", "1.0.7"}, FetchedText{"", ""},
                                           FetchedText{" 2.0 \r\n", " 2.0 \\r\\n"},
                                           FetchedText{"1\n[Error] fake\t\x01\\", "1\\n[Error] fake\\t\\x01\\\\"},
                                           FetchedText{"版本 3", "版本 3"}));

TEST_F(DowndloadVersionTest, DotVersionTextIsAFailedFetchShownInTheRetryBox) {
    std::uint64_t boxes = 0;
    for (const std::string text : {".", ".."}) {
        log.Clear();
        folder.Write("version.txt", text);
        Create(Url("/version.txt"));
        ASSERT_TRUE(RunUntilBox(++boxes)) << text;
        EXPECT_EQ(BoxText(), "网络连接失败");
        const auto errors = log.Messages(LogType::Error);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find("is not a usable version"), std::string::npos) << errors[0];
        EXPECT_EQ(errors[1], "下载失败 : " + Url("/version.txt") + ": the text is not a usable version.");
        EXPECT_TRUE(screen->MessageBoxIsFailure());
        EXPECT_FALSE(boot->Enabled());
        EXPECT_EQ(boot->gameVersion, "100");
    }
}

// The failure is logged with the address and the server's status or the transport's error.
TEST_F(DowndloadVersionTest, ErrorStatusOrNoServerIsAFailedFetchShownInTheRetryBox) {
    server->SetFault("/broken.txt", ContentServer::Fault::ErrorStatus, 500);
    const std::string down = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/version.txt";
    const std::pair<std::string, std::string> cases[] = {
        {Url("/missing.txt"), "The server answered with status 404."},
        {Url("/broken.txt"), "The server answered with status 500."},
        {down, "onnect"},  // the transport's own words for a refused connection
    };
    std::uint64_t boxes = 0;
    for (const auto& [url, why] : cases) {
        log.Clear();
        Create(url);
        ASSERT_TRUE(RunUntilBox(++boxes)) << url;
        EXPECT_TRUE(BoxShown());
        EXPECT_EQ(BoxText(), "网络连接失败");
        EXPECT_TRUE(screen->MessageBoxIsFailure());
        const auto errors = log.Messages(LogType::Error);
        ASSERT_EQ(errors.size(), 1u) << url;
        EXPECT_EQ(errors[0].rfind("下载失败 : " + url + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(why), std::string::npos) << errors[0];
        EXPECT_TRUE(log.Messages(LogType::Log).empty()) << "an error page is no version";
        EXPECT_FALSE(boot->Enabled());
        EXPECT_EQ(boot->gameVersion, "100");
    }
}

TEST_F(DowndloadVersionTest, EveryFailureShowsTheBoxAgainAndEveryPressStartsExactlyOneFetch) {
    server->SetFault("/version.txt", ContentServer::Fault::ErrorStatus, 503, 3);
    Create(Url("/version.txt"));
    for (std::uint64_t failure = 1; failure <= 3; ++failure) {
        ASSERT_TRUE(RunUntilBox(failure));
        EXPECT_TRUE(BoxShown());
        EXPECT_EQ(server->RequestCount("/version.txt"), static_cast<int>(failure));
        EXPECT_FALSE(boot->Enabled());
        EXPECT_TRUE(screen->OkButton()->Click());
        EXPECT_FALSE(BoxShown());
    }
    ASSERT_TRUE(RunUntil([&] { return boot->Enabled(); }));
    EXPECT_EQ(server->RequestCount("/version.txt"), 4);
    EXPECT_EQ(screen->MessageBoxCount(), 3u);
    EXPECT_EQ(log.Messages(LogType::Error).size(), 3u);
    EXPECT_EQ(boot->gameVersion, "1.0.7");
}

TEST_F(DowndloadVersionTest, RetryFetchesTheAddressSetBeforeThePress) {
    DowndloadVersion& fetch = Create(Url("/old.txt"));
    ASSERT_TRUE(RunUntilBox(1));
    fetch.urlPath = Url("/version.txt");
    screen->OkButton()->Click();
    ASSERT_TRUE(RunUntil([&] { return boot->Enabled(); }));
    EXPECT_EQ(server->RequestCount("/old.txt"), 1);
    EXPECT_EQ(server->RequestCount("/version.txt"), 1);
    EXPECT_EQ(boot->gameVersion, "1.0.7");
}

TEST_F(DowndloadVersionTest, WithoutAStartScreenAFailedFetchIsLoggedAndNotRetried) {
    Create(Url("/missing.txt"), /*withScreen=*/false);
    ASSERT_TRUE(RunUntil([&] { return log.Messages(LogType::Error).size() >= 2; }));
    const auto errors = log.Messages(LogType::Error);
    EXPECT_EQ(errors[0], "下载失败 : " + Url("/missing.txt") + ": The server answered with status 404.");
    EXPECT_NE(errors[1].find("no start screen"), std::string::npos) << errors[1];
    EXPECT_FALSE(boot->Enabled());
    EXPECT_EQ(server->RequestCount("/missing.txt"), 1);
}

TEST_F(DowndloadVersionTest, WithoutABootSceneASuccessfulFetchIsReported) {
    Create(Url("/version.txt"), /*withScreen=*/true, /*withBoot=*/false);
    ASSERT_TRUE(RunUntil([&] { return !log.Messages(LogType::Error).empty(); }));
    EXPECT_EQ(log.Messages(LogType::Log), (std::vector<std::string>{"下载完成 : 1.0.7"}));
    EXPECT_NE(log.Messages(LogType::Error)[0].find("no BootScene"), std::string::npos);
}

}  // namespace
}  // namespace liftoff
