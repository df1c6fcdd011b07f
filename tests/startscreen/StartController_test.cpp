#include "startscreen/StartController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "boot/FsmManager.h"
#include "boot/PatchEventDispatcher.h"
#include "boot/PatchEventMessageDefine.h"
#include "bus/EventManager.h"
#include "host/core/Errors.h"
#include "host/core/Type.h"
#include "host/runtime/Engine.h"
#include "host/runtime/SceneObject.h"
#include "host/uikit/Button.h"
#include "host/uikit/Label.h"
#include "host/uikit/Slider.h"
#include "startscreen/StartupScene.h"
#include "support/EngineFixture.h"

namespace liftoff {

struct StartControllerTestAccess {
    static void Handle(StartController& screen, const std::shared_ptr<IEventMessage>& msg) {
        screen.OnHandleEvent(msg);
    }
};

namespace {

using Messages = PatchEventMessageDefine;

/// A patch step that only notes that it was entered (and may do something on entry).
class StubStep : public IFsmNode {
public:
    StubStep(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}
    const std::string& Name() const override { return name_; }
    void OnEnter() override {
        journal_->push_back(name_);
        if (onEnter) onEnter();
    }
    void OnUpdate() override {}
    void OnExit() override {}
    std::function<void()> onEnter;

private:
    std::string name_;
    std::vector<std::string>* journal_;
};

struct StrayMessage : IEventMessage {};
struct DerivedStep : Messages::PatchStatesChange {};

class StartControllerTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EventManager::ResetForTests();
        FsmManager::ResetForTests();
        for (const char* name : {"FsmPatchInit", "FsmDownloadWebFiles", "FsmUpdateStaticVersion", "FsmUpdateManifest",
                                 "FsmCreateDownloader"}) {
            auto step = std::make_shared<StubStep>(name, &entered);
            steps[name] = step.get();
            FsmManager::AddNode(step);
        }
        FsmManager::Run("FsmPatchInit");
        entered.clear();
        screen = &StartupScene::CreateStartScreen(host::Engine::CreateScene("Startup"));
        Frame();  // the screen's start
    }
    void TearDown() override {
        EngineFixture::TearDown();
        EventManager::ResetForTests();
        FsmManager::ResetForTests();
    }

    std::string Status() const { return screen->StatusText()->Text(); }
    std::string Progress() const { return screen->ProgressText()->Text(); }
    float Bar() const { return screen->ProgressBar()->Value(); }
    bool BoxShown() const { return screen->MessageBox()->ActiveSelf(); }
    std::string BoxText() const { return screen->MessageText()->Text(); }
    bool Press() const { return screen->OkButton()->Click(); }

    StartController* screen = nullptr;
    std::vector<std::string> entered;
    std::map<std::string, StubStep*> steps;
};

TEST_F(StartControllerTest, StartHidesHealthTipsShowsTheCheckingTextAndListensToTheSixKinds) {
    EXPECT_FALSE(screen->HealthTips()->ActiveSelf());
    EXPECT_EQ(Status(), "检测更新中.");
    EXPECT_FALSE(BoxShown());
    EXPECT_TRUE(screen->GetSceneObject().SurvivesSceneLoad());
    for (const host::Type* kind :
         {&host::TypeOf<Messages::PatchStatesChange>(), &host::TypeOf<Messages::FoundUpdateFiles>(),
          &host::TypeOf<Messages::DownloadProgressUpdate>(), &host::TypeOf<Messages::StaticVersionUpdateFailed>(),
          &host::TypeOf<Messages::PatchManifestUpdateFailed>(), &host::TypeOf<Messages::WebFileDownloadFailed>()})
        EXPECT_EQ(EventManager::ListenerCount(EventManager::GetEventId(*kind)), 1u) << kind->Name();
}

TEST_F(StartControllerTest, EachStepShowsItsStatusLineAndPatchDoneFillsTheBar) {
    struct Case {
        EPatchStates step;
        const char* status;
    } const cases[] = {
        {EPatchStates::UpdateStaticVersion, "更新静态版本..."},
        {EPatchStates::UpdateManifest, "更新补丁清单..."},
        {EPatchStates::CreateDownloader, "查看下载内容..."},
        {EPatchStates::DownloadWebFiles, "下载补丁文件..."},
    };
    for (const auto& c : cases) {
        PatchEventDispatcher::SendPatchStepsChangeMsg(c.step);
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(Bar(), 0.0f);
    }
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::PatchDone);
    EXPECT_EQ(Status(), "更新完成 !!!");
    EXPECT_EQ(Bar(), 1.0f);
    EXPECT_FALSE(BoxShown());
}

TEST_F(StartControllerTest, MessageOfADerivedClassIsHandledAsItsFirstMatchingKind) {
    auto msg = std::make_shared<DerivedStep>();
    msg->CurrentStates = EPatchStates::UpdateManifest;
    StartControllerTestAccess::Handle(*screen, msg);
    EXPECT_EQ(Status(), "更新补丁清单...");
}

TEST_F(StartControllerTest, FoundUpdateBoxShowsCountAndSizeInMegabytesWithOneDecimal) {
    struct Case {
        std::int32_t count;
        std::int64_t bytes;
        const char* text;
    } const cases[] = {
        {0, 0, "找到更新补丁文件，总数 0, 总大小 0.1MB"},      // clamped up
        {1, 52428, "找到更新补丁文件，总数 1, 总大小 0.1MB"},  // 0.04999... clamped up
        {5, 3670016, "找到更新补丁文件，总数 5, 总大小 3.5MB"},
        {2, 262144, "找到更新补丁文件，总数 2, 总大小 0.3MB"},  // 0.25: the exact tie goes up
        {3, 1048575, "找到更新补丁文件，总数 3, 总大小 1.0MB"},
        {7, 3000000000, "找到更新补丁文件，总数 7, 总大小 2861.0MB"},  // past 2^31 bytes
        {1, -4096, "找到更新补丁文件，总数 1, 总大小 0.1MB"},
    };
    for (const auto& c : cases) {
        PatchEventDispatcher::SendFoundUpdateFilesMsg(c.count, c.bytes);
        EXPECT_TRUE(BoxShown());
        EXPECT_EQ(BoxText(), c.text) << c.bytes;
    }
}

TEST_F(StartControllerTest, ProgressSetsTheBarAndTheProgressText) {
    struct Case {
        std::int32_t total, done;
        std::int64_t totalBytes, doneBytes;
        float bar;
        const char* text;
    } const cases[] = {
        {8, 2, 4194304, 524288, 0.125f, "2/8 0.5MB/4.0MB"},
        {8, 0, 4194304, 0, 0.0f, "0/8 0.0MB/4.0MB"},  // not clamped to 0.1
        {3, 3, 3670016, 3670016, 1.0f, "3/3 3.5MB/3.5MB"},
        {1, 0, 1048576, 52428, 52428.0f / 1048576.0f, "0/1 0.0MB/1.0MB"},
    };
    for (const auto& c : cases) {
        PatchEventDispatcher::SendDownloadProgressUpdateMsg(c.total, c.done, c.totalBytes, c.doneBytes);
        EXPECT_EQ(Bar(), c.bar) << c.text;
        EXPECT_EQ(Progress(), c.text);
    }
    EXPECT_FALSE(BoxShown());
}

TEST_F(StartControllerTest, ProgressWithATotalOfZeroBytesShowsAnEmptyBarNotNaN) {
    PatchEventDispatcher::SendDownloadProgressUpdateMsg(4, 2, 4194304, 2097152);
    ASSERT_EQ(Bar(), 0.5f);
    PatchEventDispatcher::SendDownloadProgressUpdateMsg(2, 1, 0, 0);
    EXPECT_EQ(Bar(), 0.0f);
    EXPECT_EQ(Progress(), "1/2 0.0MB/0.0MB");
}

// The three failures are failure boxes; the update found is not.
TEST_F(StartControllerTest, EachBoxShowsItsTextAndItsOkEntersItsStep) {
    struct Case {
        std::function<void()> send;
        const char* text;
        const char* step;
        bool failure;
    } const cases[] = {
        {[] { PatchEventDispatcher::SendFoundUpdateFilesMsg(5, 3670016); }, "找到更新补丁文件，总数 5, 总大小 3.5MB",
         "FsmDownloadWebFiles", false},
        {[] { PatchEventDispatcher::SendStaticVersionUpdateFailedMsg(); }, "更新静态版本失败，请检查网络状态.",
         "FsmUpdateStaticVersion", true},
        {[] { PatchEventDispatcher::SendPatchManifestUpdateFailedMsg(); }, "更新补丁清单失败，请检查网络状态.",
         "FsmUpdateManifest", true},
        {[] { PatchEventDispatcher::SendWebFileDownloadFailedMsg("Assets/a b.bundle", "HTTP 500"); },
         "下载文件失败 : Assets/a b.bundle", "FsmCreateDownloader", true},
        {[] { PatchEventDispatcher::SendFoundUpdateFilesMsg(1, 1); }, "找到更新补丁文件，总数 1, 总大小 0.1MB",
         "FsmDownloadWebFiles", false},
    };
    EXPECT_FALSE(screen->MessageBoxIsFailure()) << "no box yet";
    for (const auto& c : cases) {
        entered.clear();
        c.send();
        EXPECT_TRUE(BoxShown()) << c.text;
        EXPECT_EQ(BoxText(), c.text);
        EXPECT_EQ(screen->MessageBoxIsFailure(), c.failure) << c.text;
        EXPECT_TRUE(entered.empty()) << "nothing moves before the press";
        EXPECT_TRUE(Press());
        EXPECT_EQ(entered, (std::vector<std::string>{c.step}));
        EXPECT_EQ(FsmManager::CurrentNodeName(), c.step);
        EXPECT_FALSE(BoxShown());
    }
}

TEST_F(StartControllerTest, AFailureBoxShowsLikeAnyBoxAndIsMarkedUntilTheNextBox) {
    int retries = 0;
    screen->ShowFailureBox("网络连接失败", StartController::OkAction([&] { ++retries; }));
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(BoxText(), "网络连接失败");
    EXPECT_TRUE(screen->MessageBoxIsFailure());
    EXPECT_TRUE(Press());
    EXPECT_EQ(retries, 1);
    EXPECT_FALSE(BoxShown());
    screen->ShowMessageBox("notice", nullptr);
    EXPECT_FALSE(screen->MessageBoxIsFailure());
}

TEST_F(StartControllerTest, SecondBoxBeforeAPressReplacesTextAndActionAndOnePressRunsItOnce) {
    PatchEventDispatcher::SendStaticVersionUpdateFailedMsg();
    PatchEventDispatcher::SendPatchManifestUpdateFailedMsg();
    EXPECT_EQ(BoxText(), "更新补丁清单失败，请检查网络状态.");
    EXPECT_TRUE(Press());
    EXPECT_EQ(entered, (std::vector<std::string>{"FsmUpdateManifest"}));
    EXPECT_FALSE(BoxShown());
    EXPECT_FALSE(Press()) << "a hidden box cannot be confirmed again";
    EXPECT_EQ(entered.size(), 1u);
}

TEST_F(StartControllerTest, BoxWithoutActionIsOnlyHiddenByThePress) {
    screen->ShowMessageBox("网络连接失败", nullptr);
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(BoxText(), "网络连接失败");
    EXPECT_TRUE(Press());
    EXPECT_FALSE(BoxShown());
    EXPECT_TRUE(entered.empty());
    EXPECT_EQ(FsmManager::CurrentNodeName(), "FsmPatchInit");
}

TEST_F(StartControllerTest, ActionRunsWhileTheBoxIsShownAndTheBoxHidesAfterwards) {
    std::vector<bool> shownDuringAction;
    screen->ShowMessageBox("a", [&] { shownDuringAction.push_back(BoxShown()); });
    Press();
    EXPECT_EQ(shownDuringAction, (std::vector<bool>{true}));
    EXPECT_FALSE(BoxShown());
}

TEST_F(StartControllerTest, FailureBoxAfterAConfirmedUpdateRunsOnlyTheDownloadRetry) {
    PatchEventDispatcher::SendFoundUpdateFilesMsg(2, 2097152);
    Press();
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::DownloadWebFiles);
    PatchEventDispatcher::SendDownloadProgressUpdateMsg(2, 1, 2097152, 1048576);
    PatchEventDispatcher::SendWebFileDownloadFailedMsg("b.bundle", "timeout");
    entered.clear();
    Press();
    EXPECT_EQ(entered, (std::vector<std::string>{"FsmCreateDownloader"}));
    // The bar and the progress text keep their values across the failure.
    EXPECT_EQ(Bar(), 0.5f);
    EXPECT_EQ(Progress(), "1/2 1.0MB/2.0MB");
    EXPECT_EQ(Status(), "下载补丁文件...");
}

TEST_F(StartControllerTest, OkWhoseActionShowsANewBoxLeavesTheNewBoxShown) {
    // The retried step fails again at once and reports it inside the press.
    steps["FsmUpdateStaticVersion"]->onEnter = [] { PatchEventDispatcher::SendStaticVersionUpdateFailedMsg(); };
    PatchEventDispatcher::SendStaticVersionUpdateFailedMsg();
    const auto before = screen->MessageBoxCount();
    EXPECT_TRUE(Press());
    EXPECT_EQ(screen->MessageBoxCount(), before + 1);
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(BoxText(), "更新静态版本失败，请检查网络状态.");
    // The new box has its own action and is answered like any other.
    steps["FsmUpdateStaticVersion"]->onEnter = nullptr;
    EXPECT_TRUE(Press());
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(entered, (std::vector<std::string>{"FsmUpdateStaticVersion", "FsmUpdateStaticVersion"}));
}

TEST_F(StartControllerTest, OkActionShowingAnotherBoxHandsTheButtonToThatBox) {
    std::vector<std::string> ran;
    screen->ShowMessageBox("first", [&] {
        ran.push_back("first");
        screen->ShowMessageBox("second", [&] { ran.push_back("second"); });
    });
    Press();
    EXPECT_TRUE(BoxShown());
    EXPECT_EQ(BoxText(), "second");
    Press();
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(StartControllerTest, AfterDisableFurtherMessagesLeaveTheScreenUnchanged) {
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::PatchDone);
    screen->Disable();
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::UpdateManifest);
    PatchEventDispatcher::SendDownloadProgressUpdateMsg(2, 1, 100, 50);
    PatchEventDispatcher::SendStaticVersionUpdateFailedMsg();
    PatchEventDispatcher::SendWebFileDownloadFailedMsg("x", "y");
    EXPECT_EQ(Status(), "更新完成 !!!");
    EXPECT_EQ(Bar(), 1.0f);
    EXPECT_EQ(Progress(), "");
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(EventManager::ListenerCount(EventManager::GetEventId(host::TypeOf<Messages::PatchStatesChange>())), 0u);
}

TEST_F(StartControllerTest, StepValueOutsideTheKnownStepsIsNotImplementedAndChangesNothing) {
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::UpdateManifest);
    for (const std::int32_t value : {5, -1, 2147483647}) {
        try {
            PatchEventDispatcher::SendPatchStepsChangeMsg(static_cast<EPatchStates>(value));
            ADD_FAILURE() << value;
        } catch (const host::NotImplementedException& e) {
            EXPECT_EQ(e.Message(), std::to_string(value));
        }
        EXPECT_EQ(Status(), "更新补丁清单...");
        EXPECT_EQ(Bar(), 0.0f);
    }
}

TEST_F(StartControllerTest, UnknownMessageKindIsNotImplementedWithItsTypeName) {
    try {
        StartControllerTestAccess::Handle(*screen, std::make_shared<StrayMessage>());
        ADD_FAILURE();
    } catch (const host::NotImplementedException& e) {
        EXPECT_EQ(e.Message(), "StrayMessage");
    }
    EXPECT_EQ(Status(), "检测更新中.");
    EXPECT_THROW(StartControllerTestAccess::Handle(*screen, nullptr), host::NullReferenceException);
}

TEST_F(StartControllerTest, DestroyedScreenLeavesTheBus) {
    host::Engine::DestroyImmediate(screen->GetSceneObject());
    EXPECT_NO_THROW(PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::UpdateManifest));
    EXPECT_EQ(EventManager::ListenerCount(EventManager::GetEventId(host::TypeOf<Messages::PatchStatesChange>())), 0u);
}

TEST_F(StartControllerTest, MissingUiObjectIsReportedWhenTheScreenIsCreated) {
    auto& bare = host::Engine::CreateScene("Bare").CreateObject("Screen");
    bare.CreateChild("NorLoadingUIForms");
    log.Clear();
    bare.AddComponent<StartController>();
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines().back().message.find("Slider"), std::string::npos) << log.Lines().back().message;
}

}  // namespace
}  // namespace liftoff
