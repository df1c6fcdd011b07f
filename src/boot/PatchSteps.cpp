// The first five patch steps. Each step sends its step message on entry (the start screen shows it
// before the send returns), then does its work in a routine on the start-up component and ends by
// entering the next step, or by reporting a finding or failure and waiting for the user. A step that
// waits for a request of the package goes on as soon as the request ends (OperationEnd.h).
#include "boot/BootScene.h"
#include "boot/FsmCreateDownloader.h"
#include "boot/FsmDownloadWebFiles.h"
#include "boot/FsmManager.h"
#include "boot/FsmPatchInit.h"
#include "boot/FsmUpdateManifest.h"
#include "boot/FsmUpdateStaticVersion.h"
#include "boot/OperationEnd.h"
#include "boot/PatchEventDispatcher.h"
#include "boot/PatchUpdater.h"
#include "host/assets/AssetPackageService.h"
#include "host/core/Errors.h"
#include "host/core/Format.h"
#include "host/core/Log.h"

namespace liftoff {

namespace {
constexpr float kPause = 0.5f;  // real seconds before each step's work
constexpr int kTimeout = 60;
const char* const kPackage = "DefaultPackage";

host::ResourcePackage& DefaultPackage() {
    host::ResourcePackage* package = host::AssetPackageService::TryGetPackage(kPackage);
    if (package == nullptr) throw host::NullReferenceException("The package \"DefaultPackage\" does not exist.");
    return *package;
}
}  // namespace

BootScene& PatchRoutineRunner() {
    BootScene* boot = BootScene::Instance();
    if (boot == nullptr)
        throw host::NullReferenceException("There is no start-up component to run the patch steps on.");
    return *boot;
}

void FsmPatchInit::OnEnter() {
    DefaultPackage().UnloadAllAssets();
    PatchRoutineRunner().StartCoroutine(Begin());
}

host::Routine FsmPatchInit::Begin() {
    co_await host::WaitForSecondsRealtime{kPause};
    FsmManager::Transition("FsmUpdateStaticVersion");
}

void FsmUpdateStaticVersion::OnEnter() {
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::UpdateStaticVersion);
    PatchRoutineRunner().StartCoroutine(GetStaticVersion());
}

host::Routine FsmUpdateStaticVersion::GetStaticVersion() {
    co_await host::WaitForSecondsRealtime{kPause};
    auto operation = DefaultPackage().UpdatePackageVersionAsync(true, kTimeout);
    OnOperationEnd(operation, PatchRoutineRunner(), [](host::UpdatePackageVersionOperation& ended) {
        if (ended.Status() == host::EOperationStatus::Succeed) {
            PatchUpdater::SetPackageVersion(ended.PackageVersion());
            FsmManager::Transition("FsmUpdateManifest");
        } else {
            host::Log::Warning(ended.Error());
            PatchEventDispatcher::SendStaticVersionUpdateFailedMsg();
        }
    });
}

void FsmUpdateManifest::OnEnter() {
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::UpdateManifest);
    PatchRoutineRunner().StartCoroutine(UpdateManifest());
}

host::Routine FsmUpdateManifest::UpdateManifest() {
    co_await host::WaitForSecondsRealtime{kPause};
    auto operation = DefaultPackage().UpdatePackageManifestAsync(PatchUpdater::PackageVersion(), true, kTimeout);
    OnOperationEnd(operation, PatchRoutineRunner(), [](host::UpdatePackageManifestOperation& ended) {
        if (ended.Status() == host::EOperationStatus::Succeed) {
            FsmManager::Transition("FsmCreateDownloader");
        } else if (ended.IsRollbackRefused()) {
            // The server offers only content older than what the package holds: the patch goes on with
            // the manifest in force, as when there is nothing new.
            host::Log::Warning(ended.Error());
            host::Log::Warning(
                "The content server offers no newer release; the patch goes on with the manifest in force.");
            FsmManager::Transition("FsmCreateDownloader");
        } else {
            host::Log::Warning(ended.Error());
            PatchEventDispatcher::SendPatchManifestUpdateFailedMsg();
        }
    });
}

void FsmCreateDownloader::OnEnter() {
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::CreateDownloader);
    PatchRoutineRunner().StartCoroutine(CreateDownloader());
}

host::Routine FsmCreateDownloader::CreateDownloader() {
    co_await host::WaitForSecondsRealtime{kPause};
    host::Log::Info("创建补丁下载器.");
    auto downloader = host::AssetPackageService::CreateResourceDownloader(10, 3, kTimeout);
    PatchUpdater::SetDownloader(downloader);
    if (downloader->TotalDownloadCount() == 0) {
        host::Log::Info("没有发现需要下载的资源");
        FsmManager::Transition("FsmPatchDone");
    } else {
        host::Log::Info(host::Format("一共发现了{0}个资源需要更新下载。", downloader->TotalDownloadCount()));
        PatchEventDispatcher::SendFoundUpdateFilesMsg(downloader->TotalDownloadCount(),
                                                      downloader->TotalDownloadBytes());
    }
}

void FsmDownloadWebFiles::OnEnter() {
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::DownloadWebFiles);
    PatchRoutineRunner().StartCoroutine(BeginDownload());
}

host::Routine FsmDownloadWebFiles::BeginDownload() {
    auto downloader = PatchUpdater::Downloader();
    if (!downloader) throw host::NullReferenceException("There is no downloader to run.");
    downloader->OnDownloadErrorCallback = &PatchEventDispatcher::SendWebFileDownloadFailedMsg;
    downloader->OnDownloadProgressCallback = &PatchEventDispatcher::SendDownloadProgressUpdateMsg;
    downloader->BeginDownload();
    co_await downloader;
    // A downloader that the flow has replaced in the meantime moves nothing.
    if (downloader == PatchUpdater::Downloader() && downloader->Status() == host::EOperationStatus::Succeed)
        FsmManager::Transition("FsmPatchDone");
}

}  // namespace liftoff
