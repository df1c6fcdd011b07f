#include "boot/BootScene.h"

#include "boot/BundleStream.h"
#include "boot/FsmManager.h"
#include "boot/OperationEnd.h"
#include "boot/PatchUpdater.h"
#include "boot/StreamingAssetsHelper.h"
#include "bus/EventManager.h"
#include "host/assets/AssetPackageService.h"
#include "host/assets/BundleProtection.h"
#include "host/core/Errors.h"
#include "host/core/Format.h"
#include "host/core/Log.h"
#include "host/runtime/Application.h"
#include "host/runtime/BuiltinFiles.h"
#include "host/net/HttpUrl.h"

namespace liftoff {

void BootScene::Awake() {
    s_instance = this;
    GamePlayMode = ERunMode::Host;
    host::Application::SetTargetFrameRate(60);
    host::Application::SetRunInBackground(true);
}

void BootScene::Start() { StartTask(); }

void BootScene::StartTask() {
    if (PlayMode != ERunMode::Offline) PlayMode = ERunMode::Host;
    GamePlayMode = PlayMode;
    host::Log::Info(host::Format("资源系统运行模式：{0}", PlayMode));
    host::BuiltinFiles::Initialize();
    host::AssetPackageService::Initialize();
    host::ResourcePackage* package = host::AssetPackageService::TryGetPackage("DefaultPackage");
    if (package == nullptr) {
        package = &host::AssetPackageService::CreatePackage("DefaultPackage");
        host::AssetPackageService::SetDefaultPackage(*package);
    }
    std::shared_ptr<host::InitializationOperation> operation;
    if (PlayMode == ERunMode::Offline) {
        host::OfflinePlayModeParameters parameters;
        parameters.DecryptionServices = std::make_shared<GameDecryptionServices>();
        operation = package->InitializeAsync(parameters);
    } else {
        host::HostPlayModeParameters parameters;
        parameters.DecryptionServices = std::make_shared<GameDecryptionServices>();
        parameters.BuildinQueryServices = std::make_shared<GameQueryServices>();
        parameters.DefaultHostServer = GetHostServerURL();
        parameters.FallbackHostServer = GetHostServerURL();
        operation = package->InitializeAsync(parameters);
    }
    // The flow starts in the frame in which the initialisation ends, whether it succeeded or not.
    OnOperationEnd(operation, *this, [](host::InitializationOperation&) { PatchUpdater::Run(); });
}

std::string BootScene::GetHostServerURL() const {
    const char* folder = "/PC/";
    switch (host::Application::Platform()) {
        case host::RuntimePlatform::Android: folder = "/Android/"; break;
        case host::RuntimePlatform::IPhone: folder = "/IPhone/"; break;
        case host::RuntimePlatform::Browser: folder = "/WebGL/"; break;
        default: break;
    }
    // The version is one path segment: a "/" or "%" in it is encoded and cannot lead to another folder.
    return hostServerIP + folder + host::HttpUrl::EncodeSegment(gameVersion);
}

std::uint64_t BootScene::GameDecryptionServices::LoadFromFileOffset(const host::BundleFileInfo&) {
    return host::kBundleHeaderLength;
}

std::vector<std::uint8_t> BootScene::GameDecryptionServices::LoadFromMemory(const host::BundleFileInfo&) {
    throw host::NotImplementedException();
}

std::unique_ptr<host::FileStream> BootScene::GameDecryptionServices::LoadFromStream(
    const host::BundleFileInfo& fileInfo) {
    return std::make_unique<BundleStream>(fileInfo.FilePath, host::FileMode::Open, host::FileAccess::Read,
                                          host::FileShare::Read);
}

std::uint32_t BootScene::GameDecryptionServices::GetManagedReadBufferSize() { return 1024; }

void BootScene::Update() {
    EventManager::Update();
    FsmManager::Update();
}

void BootScene::OnDestroy() {
    if (s_instance == this) s_instance = nullptr;
}

}  // namespace liftoff
