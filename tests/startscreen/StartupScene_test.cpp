#include "startscreen/StartupScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "boot/BootScene.h"
#include "boot/FsmManager.h"
#include "bus/EventManager.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Scene.h"
#include "host/runtime/SceneObject.h"
#include "host/net/HttpClient.h"
#include "host/uikit/Button.h"
#include "host/uikit/Label.h"
#include "host/uikit/Slider.h"
#include "startscreen/DowndloadVersion.h"
#include "startscreen/StartController.h"
#include "support/ContentServer.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace liftoff {
namespace {

class StartupSceneTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        host::Application::SetPersistentDataPath(user.Path());  // a cache of this test's own
        EventManager::ResetForTests();
        FsmManager::ResetForTests();
    }
    void TearDown() override {
        host::HttpClient::Shutdown();
        EngineFixture::TearDown();
        EventManager::ResetForTests();
        FsmManager::ResetForTests();
    }
    testing::TempFolder user;
};

TEST_F(StartupSceneTest, BuildsTheStartScreenWithEveryUiObjectAndAnEnabledBootScene) {
    StartupSceneOptions options;
    options.playMode = host::ERunMode::Offline;
    options.hostServerIP = "http://127.0.0.1:8080/";
    options.gameVersion = "205";
    const StartupScene built = StartupScene::Build(options);

    StartController* screen = built.startController.Get();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(host::Engine::FindObjectOfType<StartController>(), screen);
    const host::SceneObject& object = screen->GetSceneObject();
    EXPECT_TRUE(object.SurvivesSceneLoad());
    EXPECT_EQ(screen->LoadingRoot(), object.Find("NorLoadingUIForms"));
    EXPECT_NE(screen->ProgressBar(), nullptr);
    EXPECT_EQ(screen->ProgressText(), object.Find("NorLoadingUIForms/Txt_Process")->GetComponent<host::Label>());
    EXPECT_EQ(screen->StatusText(), object.Find("NorLoadingUIForms/jiazai_9")->GetComponent<host::Label>());
    EXPECT_EQ(screen->MessageBox(), object.Find("NorLoadingUIForms/MsgBox"));
    EXPECT_EQ(screen->MessageText(),
              object.Find("NorLoadingUIForms/MsgBox/Img_TipRoot/miaoshu1_36")->GetComponent<host::Label>());
    EXPECT_EQ(screen->OkButton(),
              object.Find("NorLoadingUIForms/MsgBox/Img_TipRoot/Btn_Ok")->GetComponent<host::Button>());
    EXPECT_EQ(screen->HealthTips(), object.Find("NorLoadingUIForms/HEALTH_TIPS"));
    EXPECT_FALSE(screen->MessageBox()->ActiveSelf());

    BootScene* boot = built.bootScene.Get();
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(BootScene::Instance(), boot);
    EXPECT_TRUE(boot->Enabled());
    EXPECT_EQ(boot->PlayMode, host::ERunMode::Offline);
    EXPECT_EQ(boot->hostServerIP, "http://127.0.0.1:8080/");
    EXPECT_EQ(boot->gameVersion, "205");
    EXPECT_EQ(boot->GetSceneObject().GetScene(), built.scene);
    EXPECT_EQ(boot->GetSceneObject().GetComponent<DowndloadVersion>(), nullptr);
    EXPECT_FALSE(built.versionFetch);
}

TEST_F(StartupSceneTest, UnsetAddressAndVersionKeepTheDefaultsOfBootScene) {
    const StartupScene built = StartupScene::Build();
    EXPECT_EQ(built.bootScene->gameVersion, "100");
    EXPECT_EQ(built.bootScene->hostServerIP, "https://127.0.0.1/");
    EXPECT_EQ(built.bootScene->PlayMode, host::ERunMode::Host);
}

TEST_F(StartupSceneTest, WithAVersionAddressBootSceneWaitsDisabledForTheFetchedVersion) {
    testing::TempFolder folder;
    folder.Write("v.txt", "310");
    testing::ContentServer server(folder.Path());
    StartupSceneOptions options;
    options.gameVersion = "205";
    options.versionUrl = server.BaseUrl() + "/v.txt";
    const StartupScene built = StartupScene::Build(options);

    BootScene* boot = built.bootScene.Get();
    ASSERT_NE(boot, nullptr);
    EXPECT_FALSE(boot->Enabled());
    EXPECT_EQ(BootScene::Instance(), boot);
    ASSERT_TRUE(built.versionFetch);
    EXPECT_EQ(&built.versionFetch->GetSceneObject(), &boot->GetSceneObject());
    EXPECT_EQ(built.versionFetch->urlPath, options.versionUrl);

    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!boot->Enabled() && std::chrono::steady_clock::now() < limit) {
        Frame();
        std::this_thread::yield();
    }
    EXPECT_TRUE(boot->Enabled());
    EXPECT_EQ(boot->gameVersion, "310");
    EXPECT_EQ(server.RequestCount("/v.txt"), 1);
    host::HttpClient::Shutdown();  // closes the kept-alive connection before the server stops
}

}  // namespace
}  // namespace liftoff
