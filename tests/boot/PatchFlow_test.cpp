// The start-up scene end to end against a real content server on 127.0.0.1, frames stepped with a
// manual clock. Transfers run on the service's worker thread, so the loops below wait for real I/O with
// a wall-clock bound; nothing asserts on time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "boot/BootScene.h"
#include "boot/PatchEventDispatcher.h"
#include "bus/EventGroup.h"
#include "host/assets/PackageBuilder.h"
#include "boot/FsmManager.h"
#include "boot/FsmPatchDone.h"
#include "boot/PatchUpdater.h"
#include "boot/StreamingAssetsHelper.h"
#include "bus/EventManager.h"
#include "host/assets/AssetPackageService.h"
#include "host/runtime/Application.h"
#include "host/runtime/Time.h"
#include "host/net/HttpUrl.h"
#include "host/uikit/Button.h"
#include "host/uikit/Label.h"
#include "host/uikit/Slider.h"
#include "startscreen/StartController.h"
#include "startscreen/StartupScene.h"
#include "support/ContentServer.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"
#include "liftoff_pack/Signing.h"

namespace liftoff {

// Reaches the start-up component's private address builder.
struct BootSceneTestAccess {
    static std::string HostServerUrl(const BootScene& boot) { return boot.GetHostServerURL(); }
};

namespace {

namespace fs = std::filesystem;
using testing::ContentServer;

const char* const kStarted = "Entry.Start: game logic running";

class PatchFlowTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetProcessState();
        fs::copy(fs::path(LIFTOFF_SAMPLE_OUT) / "app", root / "app", fs::copy_options::recursive);
        fs::create_directories(root / "user");
        host::Application::SetDataPath((root / "app/Data").string());
        host::Application::SetStreamingAssetsPath((root / "app/StreamingAssets").string());
        host::Application::SetPersistentDataPath((root / "user").string());
        server = std::make_unique<ContentServer>((fs::path(LIFTOFF_SAMPLE_OUT) / "server").string());
    }
    void TearDown() override {
        host::Engine::Reset();
        ResetProcessState();
        server.reset();
        EngineFixture::TearDown();
    }
    static void ResetProcessState() {
        host::AssetPackageService::ResetForTests();
        EventManager::ResetForTests();
        FsmManager::ResetForTests();
        PatchUpdater::ResetForTests();
        StreamingAssetsHelper::ResetForTests();
    }
    // A new process: the start-up scene on a fresh engine, with the cache of earlier runs kept.
    void Launch(host::ERunMode mode) {
        host::Engine::Reset(clock);
        ResetProcessState();
        log.Clear();
        StartupSceneOptions options;
        options.playMode = mode;
        options.hostServerIP = server->BaseUrl();
        scene = StartupScene::Build(options);
    }
    // Steps frames of 1/32 s until `done` holds; false after 20 s of wall-clock time.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame(1.0 / 32);
        }
        return true;
    }
    host::SceneObject& Ui(const std::string& path) {
        return scene.startController->GetSceneObject().FindOrThrow("NorLoadingUIForms/" + path);
    }
    bool BoxShown() { return Ui("MsgBox").ActiveSelf(); }
    std::string BoxText() { return Ui("MsgBox/Img_TipRoot/miaoshu1_36").GetComponent<host::Label>()->Text(); }
    std::string Status() { return Ui("jiazai_9").GetComponent<host::Label>()->Text(); }
    void PressOk() { Ui("MsgBox/Img_TipRoot/Btn_Ok").GetComponent<host::Button>()->Click(); }
    int Started() const {
        const auto all = log.All();
        return static_cast<int>(std::count(all.begin(), all.end(), kStarted));
    }
    /// The metadata lines logged, in order.
    std::vector<std::string> MetadataLines() const {
        std::vector<std::string> metadata;
        for (const auto& line : log.Messages(host::LogType::Log))
            if (line.rfind("LoadMetadataForAOTAssembly:", 0) == 0) metadata.push_back(line);
        return metadata;
    }
    /// Launches offline and runs until the start sequence has failed, and a few frames more; the errors
    /// that FsmPatchDone::StartFailed raised.
    std::vector<std::string> LaunchUntilTheStartFails() {
        std::vector<std::string> failures;
        const host::Delegate<void(const std::string&)> onFailure([&](const std::string& e) { failures.push_back(e); });
        FsmPatchDone::StartFailed().Add(onFailure);
        Launch(host::ERunMode::Offline);
        EXPECT_TRUE(RunUntil([&] { return !failures.empty(); }));
        Frames(5);
        FsmPatchDone::StartFailed().Remove(onFailure);
        return failures;
    }

    // Replaces the shipped application with one built from the sample assets after `change` has
    // altered them: every bundle ships, version 1.
    void ShipPackageFrom(const std::function<void(const fs::path&)>& change) {
        const fs::path input = root / "input";
        fs::copy(fs::path(LIFTOFF_SAMPLE_OUT) / "assets", input, fs::copy_options::recursive);
        change(input);
        fs::remove_all(root / "app");
        host::PackageSpec spec;
        spec.Version = "1";
        spec.Bundles = {{"dll", host::EBundleStorage::Stream, true, {"Assets/Bundle/DLL"}},
                        {"config", host::EBundleStorage::Header, true, {"Assets/Config"}}};
        host::PackageBuilder::Build(input.string(), spec, (root / "unused-server").string(),
                                    (root / "app/StreamingAssets").string(), (root / "app/Data/Resources").string());
    }
    // Counts the patch messages of each kind that reach the bus.
    struct MessageCounter {
        EventGroup group;
        std::vector<std::string> kinds;
        MessageCounter() {
            using D = PatchEventMessageDefine;
            Add<D::PatchStatesChange>();
            Add<D::StaticVersionUpdateFailed>();
            Add<D::PatchManifestUpdateFailed>();
        }
        template <typename M>
        void Add() {
            group.AddListener<M>(EventListener([this](const std::shared_ptr<IEventMessage>& m) {
                if (auto* s = dynamic_cast<PatchEventMessageDefine::PatchStatesChange*>(m.get()))
                    kinds.push_back(host::EnumToString(s->CurrentStates));
                else kinds.push_back(host::TypeOfObject(*m).Name());
            }));
        }
        long Count(const std::string& kind) const { return std::count(kinds.begin(), kinds.end(), kind); }
    };

    testing::TempFolder temp;
    const fs::path root = temp.Root();
    std::unique_ptr<ContentServer> server;
    StartupScene scene;
};

TEST_F(PatchFlowTest, FirstRunDownloadsTheChangedFileAfterTheBoxAndStartsTheGameOnceThenTheSecondRunDownloadsNothing) {
    Launch(host::ERunMode::Host);
    ASSERT_TRUE(RunUntil([&] { return BoxShown(); }));
    EXPECT_EQ(Status(), "查看下载内容...");
    EXPECT_EQ(BoxText().rfind("找到更新补丁文件，总数 1, 总大小 ", 0), 0u) << BoxText();
    EXPECT_EQ(Started(), 0);
    PressOk();
    ASSERT_TRUE(RunUntil([&] { return Started() > 0; }));
    EXPECT_EQ(Status(), "更新完成 !!!");
    EXPECT_EQ(scene.startController->GetSceneObject().GetComponentInChildren<host::Slider>()->Value(), 1.0f);
    Frames(5);
    EXPECT_EQ(Started(), 1);
    const auto info = log.Messages(host::LogType::Log);
    const auto at = [&](const std::string& line) { return std::find(info.begin(), info.end(), line) - info.begin(); };
    EXPECT_LT(at("资源系统运行模式：Host"), at("开始补丁更新..."));
    EXPECT_LT(at("一共发现了1个资源需要更新下载。"), at("补丁流程更新完毕！！！"));
    EXPECT_LT(at("LoadMetadataForAOTAssembly:Assets/Bundle/DLL/mscorlib.dll. mode:SuperSet ret:Success"),
              at("LoadMetadataForAOTAssembly:Assets/Bundle/DLL/ThirdPart.dll. mode:SuperSet ret:Success"));
    EXPECT_LT(at("LoadMetadataForAOTAssembly:Assets/Bundle/DLL/ThirdPart.dll. mode:SuperSet ret:Success"),
              at(kStarted));

    const auto bundleRequests = [&] {
        const auto targets = server->Targets();
        return std::count_if(targets.begin(), targets.end(),
                             [](const std::string& t) { return t.find(".bundle") != std::string::npos; });
    };
    const auto firstRunBundles = bundleRequests();
    EXPECT_GE(firstRunBundles, 1);
    Launch(host::ERunMode::Host);
    const double begin = host::Time::RealtimeSinceStartup();
    ASSERT_TRUE(RunUntil([&] { return Started() > 0; }));
    EXPECT_GE(host::Time::RealtimeSinceStartup() - begin, 2.0);  // four pauses of half a second
    EXPECT_TRUE(log.Contains("没有发现需要下载的资源"));
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(bundleRequests(), firstRunBundles);  // nothing downloaded this time
}

TEST_F(PatchFlowTest, ServerDownShowsTheVersionBoxAndOnceItIsUpTheOkGoesOnToTheEnd) {
    server->SetFault("/PC/100/DefaultPackage.version", ContentServer::Fault::ErrorStatus, 503);
    Launch(host::ERunMode::Host);
    ASSERT_TRUE(RunUntil([&] { return BoxShown(); }));
    EXPECT_EQ(BoxText(), "更新静态版本失败，请检查网络状态.");
    EXPECT_EQ(log.Messages(host::LogType::Warning).size(), 1u);
    PressOk();  // still down: the box comes again
    ASSERT_TRUE(RunUntil([&] { return BoxShown(); }));
    EXPECT_EQ(BoxText(), "更新静态版本失败，请检查网络状态.");
    server->ClearFaults();
    PressOk();
    ASSERT_TRUE(RunUntil([&] { return BoxShown(); }));
    EXPECT_EQ(BoxText().rfind("找到更新补丁文件", 0), 0u);
    PressOk();
    ASSERT_TRUE(RunUntil([&] { return Started() > 0; }));
}

TEST_F(PatchFlowTest, FailedFileGivesTheDownloadBoxAndTheOkCountsAgainAndAsksAgain) {
    server->SetFault("", ContentServer::Fault::Alter);  // every file arrives with a wrong byte
    Launch(host::ERunMode::Host);
    // the version and the manifest must get through: only bundles are altered
    server->ClearFaults();
    ASSERT_TRUE(RunUntil([&] { return BoxShown(); }));
    ASSERT_EQ(BoxText().rfind("找到更新补丁文件", 0), 0u);
    server->SetFault("", ContentServer::Fault::Alter);
    PressOk();
    ASSERT_TRUE(RunUntil([&] { return BoxShown() && BoxText().rfind("下载文件失败 : ", 0) == 0; })) << BoxText();
    EXPECT_EQ(FsmManager::CurrentNodeName(), "FsmDownloadWebFiles");
    server->ClearFaults();
    const auto failed = PatchUpdater::Downloader();
    PressOk();  // back to creating the downloader, which counts again and asks again
    ASSERT_TRUE(RunUntil([&] { return BoxShown() && BoxText().rfind("找到更新补丁文件，总数 1", 0) == 0; }))
        << BoxText();
    ASSERT_NE(PatchUpdater::Downloader(), failed);
    EXPECT_FALSE(failed->OnDownloadErrorCallback);  // the replaced downloader can no longer reach the flow
    EXPECT_FALSE(failed->OnDownloadProgressCallback);
    PressOk();
    ASSERT_TRUE(RunUntil([&] { return Started() > 0; }));
    EXPECT_EQ(Started(), 1);
}

TEST_F(PatchFlowTest, BoxPressedAfterThePatchIsDoneMovesNothingAndTheGameStartsOnce) {
    Launch(host::ERunMode::Host);
    ASSERT_TRUE(RunUntil([&] { return BoxShown(); }));
    PressOk();
    ASSERT_TRUE(RunUntil([&] { return Started() > 0; }));
    // A failure box left over from an earlier downloader, confirmed late, and every other operation.
    for (const auto operation : {EPatchOperation::TryDownloadWebFiles, EPatchOperation::BeginDownloadWebFiles,
                                 EPatchOperation::TryUpdateStaticVersion, EPatchOperation::TryUpdatePatchManifest}) {
        PatchUpdater::HandleOperation(operation);
        Frames(40);  // more than the pause of any step
        EXPECT_EQ(FsmManager::CurrentNodeName(), "FsmPatchDone");
    }
    FsmManager::Transition("FsmPatchDone");  // even a direct second entry does not run the sequence again
    Frames(5);
    EXPECT_EQ(Started(), 1);
    const auto all = log.All();
    EXPECT_EQ(std::count(all.begin(), all.end(), "补丁流程更新完毕！！！"), 1);
}

TEST_F(PatchFlowTest, OfflineModeStartsFromTheShippedPackageWithoutTheServer) {
    Launch(host::ERunMode::Offline);
    ASSERT_TRUE(RunUntil([&] { return Started() > 0; }));
    EXPECT_EQ(server->RequestCount(), 0);
    EXPECT_TRUE(log.Contains("资源系统运行模式：Offline"));
    EXPECT_FALSE(BoxShown());
}

TEST_F(PatchFlowTest, VersionRequestThatFailsTwiceIsRetriedOnlyOnOkAndEachAttemptWaitsHalfASecond) {
    server->SetFault("/PC/100/DefaultPackage.version", ContentServer::Fault::ErrorStatus, 500, 2);
    Launch(host::ERunMode::Host);
    MessageCounter counter;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_TRUE(RunUntil([&] { return BoxShown(); }));
        EXPECT_EQ(BoxText(), "更新静态版本失败，请检查网络状态.");
        const int asked = server->RequestCount("/PC/100/DefaultPackage.version");
        Frames(20);  // nothing happens until the user confirms
        EXPECT_EQ(server->RequestCount("/PC/100/DefaultPackage.version"), asked);
        PressOk();
        Frames(15);  // less than half a second after the step was entered again
        EXPECT_EQ(server->RequestCount("/PC/100/DefaultPackage.version"), asked);
    }
    ASSERT_TRUE(RunUntil([&] { return BoxShown() && BoxText().rfind("找到更新补丁文件", 0) == 0; }));
    EXPECT_EQ(counter.Count("UpdateStaticVersion"), 3);
    EXPECT_EQ(counter.Count("StaticVersionUpdateFailed"), 2);
    EXPECT_EQ(log.Messages(host::LogType::Warning).size(), 2u);
    EXPECT_EQ(PatchUpdater::PackageVersion(), "2");
}

TEST_F(PatchFlowTest, FailedManifestUpdateKeepsTheVersionAndItsRetryDoesNotAskForTheVersionAgain) {
    server->SetFault("/PC/100/DefaultPackage_2.json", ContentServer::Fault::ErrorStatus, 500, 1);
    Launch(host::ERunMode::Host);
    ASSERT_TRUE(RunUntil([&] { return BoxShown(); }));
    EXPECT_EQ(BoxText(), "更新补丁清单失败，请检查网络状态.");
    EXPECT_EQ(PatchUpdater::PackageVersion(), "2");
    const int versionRequests = server->RequestCount("/PC/100/DefaultPackage.version");
    PressOk();
    ASSERT_TRUE(RunUntil([&] { return BoxShown() && BoxText().rfind("找到更新补丁文件", 0) == 0; }));
    EXPECT_EQ(server->RequestCount("/PC/100/DefaultPackage.version"), versionRequests);
    EXPECT_GE(server->RequestCount("/PC/100/DefaultPackage_2.json"), 2);
}

TEST_F(PatchFlowTest, AManifestWithoutItsSignatureGivesTheManifestBoxAndNothingIsDownloaded) {
    server->SetFault("/PC/100/DefaultPackage_2.json.sig", ContentServer::Fault::ErrorStatus, 404);
    Launch(host::ERunMode::Host);
    ASSERT_TRUE(RunUntil([&] { return BoxShown(); }));
    EXPECT_EQ(BoxText(), "更新补丁清单失败，请检查网络状态.");
    EXPECT_TRUE(log.Contains(
        "Failed to update the package manifest: its signature file could not be fetched: the server answered 404."));
    for (const auto& target : server->Targets()) EXPECT_EQ(target.find(".bundle"), std::string::npos) << target;
    EXPECT_EQ(Started(), 0);
}

TEST_F(PatchFlowTest, AnOlderReleaseOfferedUnderANewerVersionIsRefusedAndTheGameLogicInForceStarts) {
    // A server of its own, that starts as the sample one: version 2, release 2.
    fs::copy(fs::path(LIFTOFF_SAMPLE_OUT) / "server", root / "www", fs::copy_options::recursive);
    server = std::make_unique<ContentServer>((root / "www").string());
    Launch(host::ERunMode::Host);
    ASSERT_TRUE(RunUntil([&] { return BoxShown(); }));
    PressOk();
    ASSERT_TRUE(RunUntil([&] { return Started() > 0; }));

    // Then it offers the content of release 1, signed with the publisher's key, under the newer version
    // text 3.
    host::PackageSpec old;
    old.Version = "3";
    old.Release = 1;
    old.Bundles = {{"dll", host::EBundleStorage::Stream, false, {"Assets/Bundle/DLL"}},
                   {"config", host::EBundleStorage::Header, false, {"Assets/Config"}}};
    const std::string folder = (root / "www/PC/100").string();
    host::PackageBuilder::Build((fs::path(LIFTOFF_SAMPLE_OUT) / "assets").string(), old, folder, "", "");
    const fs::path key = fs::path(LIFTOFF_SAMPLE_OUT).parent_path() / "sample-signing/manifest-signing.key";
    pack::SignManifest(pack::LoadSigningKey(key.string()), folder, "DefaultPackage", "3");
    const auto bundlesBefore = server->Targets().size();
    Launch(host::ERunMode::Host);
    ASSERT_TRUE(RunUntil([&] { return Started() > 0; }));
    EXPECT_TRUE(
        log.Contains("Failed to update the package manifest: its release 1 is lower than release 2, which "
                     "the package has accepted."));
    EXPECT_FALSE(BoxShown());
    const host::ResourcePackage* package = host::AssetPackageService::DefaultPackage();
    ASSERT_NE(package, nullptr);
    ASSERT_NE(package->ActiveManifest(), nullptr);
    EXPECT_EQ(package->ActiveManifest()->PackageVersion, "2");
    EXPECT_EQ(package->ActiveManifest()->Release, 2);
    const auto targets = server->Targets();
    for (std::size_t i = bundlesBefore; i < targets.size(); ++i)
        EXPECT_EQ(targets[i].find(".bundle"), std::string::npos) << targets[i];
    Frames(5);
    EXPECT_EQ(Started(), 1);
}

TEST_F(PatchFlowTest, SecondRunOnlyWarnsAndDoneStepIgnoresLaterMessages) {
    Launch(host::ERunMode::Offline);
    ASSERT_TRUE(RunUntil([&] { return Started() > 0; }));
    log.Clear();
    PatchUpdater::Run();
    EXPECT_EQ(log.Messages(host::LogType::Warning), (std::vector<std::string>{"补丁更新已经正在进行中!"}));
    EXPECT_EQ(FsmManager::CurrentNodeName(), "FsmPatchDone");
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::UpdateManifest);
    PatchEventDispatcher::SendStaticVersionUpdateFailedMsg();
    EXPECT_EQ(Status(), "更新完成 !!!");
    EXPECT_FALSE(BoxShown());

    // a second start-up component finds the package and only warns when it starts the flow
    log.Clear();
    auto& again = host::Engine::CreateScene("Again").CreateObject("Boot2").AddComponent<BootScene>();
    again.PlayMode = host::ERunMode::Offline;
    ASSERT_TRUE(RunUntil([&] { return log.Contains("补丁更新已经正在进行中!"); }));
    EXPECT_EQ(Started(), 0);
}

TEST_F(PatchFlowTest, MetadataFailureIsLoggedByNameAndTheGameStillStarts) {
    ShipPackageFrom([](const fs::path& input) {
        std::ofstream(input / "Assets/Bundle/DLL/System.dll", std::ios::binary | std::ios::trunc)
            << "not a metadata image";
    });
    Launch(host::ERunMode::Offline);
    ASSERT_TRUE(RunUntil([&] { return Started() > 0; }));
    EXPECT_EQ(MetadataLines(),
              (std::vector<std::string>{
                  "LoadMetadataForAOTAssembly:Assets/Bundle/DLL/mscorlib.dll. mode:SuperSet ret:Success",
                  "LoadMetadataForAOTAssembly:Assets/Bundle/DLL/System.dll. mode:SuperSet ret:BadImageFormat",
                  "LoadMetadataForAOTAssembly:Assets/Bundle/DLL/System.Core.dll. mode:SuperSet ret:Success",
                  "LoadMetadataForAOTAssembly:Assets/Bundle/DLL/ThirdPart.dll. mode:SuperSet ret:Success"}));
    EXPECT_EQ(Started(), 1);
}

TEST_F(PatchFlowTest, MissingGameLogicEndsTheSequenceWithItsCauseAndRaisesTheStartFailure) {
    ShipPackageFrom([](const fs::path& input) { fs::remove(input / "Assets/Bundle/DLL/HotUpdate.dll"); });
    const std::vector<std::string> failures = LaunchUntilTheStartFails();
    EXPECT_EQ(log.Messages(host::LogType::Exception).size(), 1u);
    EXPECT_EQ(Started(), 0);
    EXPECT_EQ(Status(), "更新完成 !!!");
    ASSERT_EQ(failures.size(), 1u);
    // The error names the asset and why it could not be loaded.
    EXPECT_NE(failures[0].find("Assets/Bundle/DLL/HotUpdate.dll"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("has no asset at"), std::string::npos) << failures[0];
}

// The frame in which each line was logged.
class FrameLog {
public:
    FrameLog() { host::Log::MessageReceived().Add(hook_); }
    ~FrameLog() { host::Log::MessageReceived().Remove(hook_); }
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;
    /// The frame of the first line `line`; -1 when it was not logged.
    int FrameOf(const std::string& line) const {
        for (const auto& [text, frame] : lines_)
            if (text == line) return frame;
        return -1;
    }

private:
    std::vector<std::pair<std::string, int>> lines_;
    host::Log::Hook hook_{[this](const std::string& message, const std::string&, host::LogType) {
        lines_.emplace_back(message, host::Time::FrameCount());
    }};
};

// Frames of 1/32 s: each pause of half a second is 16 frames exactly. A request of the package goes on in
// the frame in which it ends, and the five libraries of the last step load in one frame.
TEST_F(PatchFlowTest, OfflineTheFlowWaitsOnlyItsPausesAndTheGameLogicStartsInTheFrameOfTheLastStep) {
    FrameLog frames;
    Launch(host::ERunMode::Offline);
    ASSERT_TRUE(RunUntil([&] { return Started() > 0; }));
    const int run = frames.FrameOf("开始补丁更新...");
    ASSERT_GT(run, 0);
    EXPECT_EQ(frames.FrameOf("FSM change FsmPatchInit to FsmUpdateStaticVersion"), run + 16);
    EXPECT_EQ(frames.FrameOf("FSM change FsmUpdateStaticVersion to FsmUpdateManifest"), run + 32);
    EXPECT_EQ(frames.FrameOf("FSM change FsmUpdateManifest to FsmCreateDownloader"), run + 48);
    EXPECT_EQ(frames.FrameOf("FSM change FsmCreateDownloader to FsmPatchDone"), run + 64);
    EXPECT_EQ(frames.FrameOf("LoadMetadataForAOTAssembly:Assets/Bundle/DLL/ThirdPart.dll. mode:SuperSet ret:Success"),
              run + 64);
    EXPECT_EQ(frames.FrameOf(kStarted), run + 64);
}

// The libraries are asked for together, yet taken one after another: a missing one ends the sequence
// there, and none after it is supplemented.
TEST_F(PatchFlowTest, AMissingMetadataLibraryEndsTheSequenceThereAndTheGameLogicIsNotStarted) {
    ShipPackageFrom([](const fs::path& input) { fs::remove(input / "Assets/Bundle/DLL/System.dll"); });
    const std::vector<std::string> failures = LaunchUntilTheStartFails();
    EXPECT_EQ(MetadataLines(),
              (std::vector<std::string>{
                  "LoadMetadataForAOTAssembly:Assets/Bundle/DLL/mscorlib.dll. mode:SuperSet ret:Success"}));
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "No text asset at Assets/Bundle/DLL/System.dll.");
    const auto errors = log.Messages(host::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Assets/Bundle/DLL/System.dll"), std::string::npos) << errors[0];
    EXPECT_EQ(Started(), 0);
}

// Destroys an object in its own start, which comes after the start of every component created before it.
class DestroyOnStart : public host::Component {
public:
    host::SceneObject* target = nullptr;

protected:
    void Start() override { host::Engine::DestroyImmediate(*target); }
};

// The flow goes on from the initialisation's end only while the start-up component exists, as a
// routine of it would.
TEST_F(PatchFlowTest, AStartUpComponentDestroyedBeforeTheInitialisationEndsStartsNoFlow) {
    Launch(host::ERunMode::Offline);
    // The component starts and begins the initialisation; it is gone before the frame's service step,
    // where the initialisation can end at the earliest.
    scene.scene->CreateObject("Destroyer").AddComponent<DestroyOnStart>().target = &scene.bootScene->GetSceneObject();
    Frame(1.0 / 32);
    ASSERT_EQ(scene.bootScene.Get(), nullptr);
    Frames(40, 1.0 / 32);
    EXPECT_FALSE(log.Contains("开始补丁更新..."));
    EXPECT_EQ(FsmManager::CurrentNodeName(), "");
}

TEST_F(PatchFlowTest, WithoutAStartScreenTheSequenceStopsAfterTheDoneLine) {
    host::Engine::Reset(clock);
    ResetProcessState();
    auto& boot = host::Engine::CreateScene("Bare").CreateObject("Boot").AddComponent<BootScene>();
    boot.PlayMode = host::ERunMode::Offline;
    ASSERT_TRUE(RunUntil([&] { return log.Contains("补丁流程更新完毕！！！"); }));
    Frames(5);
    EXPECT_EQ(log.Messages(host::LogType::Exception).size(), 1u);
    for (const auto& line : log.All()) EXPECT_EQ(line.find("LoadMetadataForAOTAssembly"), std::string::npos);
    EXPECT_EQ(Started(), 0);
}

TEST_F(PatchFlowTest, EditorSimulateRunsAsHostAndTheAddressEndsInThePlatformFolderAndVersion) {
    Launch(host::ERunMode::EditorSimulate);
    ASSERT_TRUE(RunUntil([&] { return log.Contains("资源系统运行模式：Host"); }));
    EXPECT_EQ(scene.bootScene->PlayMode, host::ERunMode::Host);
    EXPECT_EQ(BootScene::GamePlayMode, host::ERunMode::Host);

    BootScene& boot = *scene.bootScene.Get();
    boot.hostServerIP = "";
    const struct {
        host::RuntimePlatform platform;
        const char* url;
    } table[] = {{host::RuntimePlatform::Android, "/Android/100"},
                 {host::RuntimePlatform::IPhone, "/IPhone/100"},
                 {host::RuntimePlatform::Browser, "/WebGL/100"},
                 {host::RuntimePlatform::Desktop, "/PC/100"},
                 {host::RuntimePlatform::Editor, "/PC/100"}};
    for (const auto& row : table) {
        host::Application::SetPlatform(row.platform);
        EXPECT_EQ(BootSceneTestAccess::HostServerUrl(boot), row.url);
    }
    // The version is one segment, encoded; the address and the folder are joined as they are.
    boot.hostServerIP = "http://cdn.example/";
    const struct {
        const char* version;
        const char* url;
    } versions[] = {{" 1.2\n", "http://cdn.example//PC/%201.2%0A"},
                    {"../100", "http://cdn.example//PC/..%2F100"},
                    {"%2e%2e/100", "http://cdn.example//PC/%252e%252e%2F100"},
                    {"1.0.7", "http://cdn.example//PC/1.0.7"}};
    for (const auto& row : versions) {
        boot.gameVersion = row.version;
        EXPECT_EQ(BootSceneTestAccess::HostServerUrl(boot), row.url);
    }
}

TEST_F(PatchFlowTest, VersionTextStaysInItsFolderAndADotVersionIsRefusedWithTheVersionBox) {
    const struct {
        const char* version;
        int requests;  // to the content server
    } table[] = {{"../100", 1}, {"%2e%2e/100", 1}, {"..", 0}, {".", 0}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.version);
        host::Engine::Reset(clock);
        ResetProcessState();
        log.Clear();
        const int before = server->RequestCount();
        StartupSceneOptions options;
        options.playMode = host::ERunMode::Host;
        options.hostServerIP = server->BaseUrl();
        options.gameVersion = row.version;
        scene = StartupScene::Build(options);
        ASSERT_TRUE(RunUntil([&] { return BoxShown(); }));
        EXPECT_EQ(BoxText(), "更新静态版本失败，请检查网络状态.");
        EXPECT_EQ(server->RequestCount() - before, row.requests);
        const auto targets = server->Targets();
        for (std::size_t i = static_cast<std::size_t>(before); i < targets.size(); ++i)
            EXPECT_EQ(targets[i].rfind("/PC/" + host::HttpUrl::EncodeSegment(row.version) + "/", 0), 0u) << targets[i];
        EXPECT_EQ(scene.bootScene->gameVersion, row.version);  // stored as it came
    }
}

TEST_F(PatchFlowTest, FailedInitialisationStillStartsTheFlowAndTheRetryBoxComes) {
    fs::remove_all(root / "app/StreamingAssets");  // nothing shipped: offline initialisation fails
    Launch(host::ERunMode::Offline);
    ASSERT_TRUE(RunUntil([&] { return BoxShown(); }));
    EXPECT_TRUE(log.Contains("开始补丁更新..."));
    EXPECT_EQ(BoxText(), "更新静态版本失败，请检查网络状态.");
}

}  // namespace
}  // namespace liftoff
