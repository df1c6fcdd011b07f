#include "boot/BootScene.h"

#include <gtest/gtest.h>

#include "boot/FsmManager.h"
#include "boot/PatchUpdater.h"
#include "host/assets/AssetPackageService.h"
#include "bus/EventManager.h"
#include "host/runtime/Application.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace liftoff {
namespace {

struct Note : IEventMessage {};

class CountingNode : public IFsmNode {
public:
    explicit CountingNode(std::vector<std::string>* journal) : journal_(journal) {}
    const std::string& Name() const override { return name_; }
    void OnEnter() override {}
    void OnUpdate() override { journal_->push_back("fsm"); }
    void OnExit() override {}

private:
    std::string name_ = "Counting";
    std::vector<std::string>* journal_;
};

class BootSceneTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        host::Application::SetPersistentDataPath(user.Path());  // a cache of this test's own
        EventManager::ResetForTests();
        FsmManager::ResetForTests();
        PatchUpdater::MarkRunForTests();  // the start task's Run only warns: the test drives the machine
        FsmManager::AddNode(std::make_shared<CountingNode>(&journal));
        FsmManager::Run("Counting");
        EventManager::AddListener<Note>(
            EventListener([this](const std::shared_ptr<IEventMessage>&) { journal.push_back("post"); }));
    }
    void TearDown() override {
        EngineFixture::TearDown();
        EventManager::ResetForTests();
        FsmManager::ResetForTests();
        PatchUpdater::ResetForTests();
        host::AssetPackageService::ResetForTests();
    }
    BootScene& Create(bool enabled) {
        auto& scene = host::Engine::CreateScene("Boot");
        return scene.CreateObject("Boot").AddComponent<BootScene>(enabled);
    }
    std::vector<std::string> journal;
    testing::TempFolder user;
};

TEST_F(BootSceneTest, CreationSetsInstanceFrameRateAndBackgroundEvenWhileDisabled) {
    BootScene& boot = Create(false);
    EXPECT_EQ(BootScene::Instance(), &boot);
    EXPECT_EQ(BootScene::GamePlayMode, ERunMode::Host);
    EXPECT_EQ(host::Application::TargetFrameRate(), 60);
    EXPECT_TRUE(host::Application::RunInBackground());
    EXPECT_EQ(boot.gameVersion, "100");
}

TEST_F(BootSceneTest, DisabledComponentNeitherDeliversPostsNorUpdatesTheStateMachine) {
    BootScene& boot = Create(false);
    EventManager::PostMessage(std::make_shared<Note>());
    Frames(3);
    EXPECT_TRUE(journal.empty());
    boot.SetEnabled(true);
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"post", "fsm"}));
}

TEST_F(BootSceneTest, PostOfFrameNIsDeliveredInFrameNPlusOneBeforeTheStateMachineUpdates) {
    Create(true);
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"fsm"}));
    EventManager::PostMessage(std::make_shared<Note>());  // during frame N (between steps)
    journal.clear();
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"post", "fsm"}));
}

TEST_F(BootSceneTest, ListenerErrorEndsTheFramesStepBeforeTheStateMachineAndTheNextFrameRetries) {
    Create(true);
    int calls = 0;
    EventManager::AddListener<Note>(EventListener([&](const std::shared_ptr<IEventMessage>&) {
        if (++calls == 1) throw host::InvalidOperationException("listener failed");
    }));
    Frame();
    EventManager::PostMessage(std::make_shared<Note>());
    journal.clear();
    Frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(log.Messages(host::LogType::Exception).size(), 1u);
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"post", "fsm"}));
}

TEST_F(BootSceneTest, DestroyingTheComponentClearsInstance) {
    BootScene& boot = Create(true);
    host::Engine::DestroyImmediate(boot);
    EXPECT_EQ(BootScene::Instance(), nullptr);
}

}  // namespace
}  // namespace liftoff
