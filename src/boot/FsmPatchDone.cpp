#include "boot/FsmPatchDone.h"

#include "boot/PatchEventDispatcher.h"
#include "boot/PatchScreen.h"
#include "host/core/Errors.h"
#include "host/core/Format.h"
#include "host/core/Log.h"
#include "host/runtime/Engine.h"

namespace liftoff {

namespace {
const char* const kGameLogic = "Assets/Bundle/DLL/HotUpdate.dll";
}

const std::vector<std::string>& FsmPatchDone::MetadataLibraries() {
    static const std::vector<std::string> libraries = {
        "Assets/Bundle/DLL/mscorlib.dll",
        "Assets/Bundle/DLL/System.dll",
        "Assets/Bundle/DLL/System.Core.dll",
        "Assets/Bundle/DLL/ThirdPart.dll",
    };
    return libraries;
}

void FsmPatchDone::OnEnter() {
    if (s_entered) {
        host::Log::Warning("FsmPatchDone: the start sequence has already run; it is not started again.");
        return;
    }
    s_entered = true;
    Run().Forget();
}

host::Event<void(const std::string&)>& FsmPatchDone::StartFailed() {
    static host::Event<void(const std::string&)> event;
    return event;
}

void FsmPatchDone::ResetForTests() { s_entered = false; }

host::Task<> FsmPatchDone::Run() {
    try {
        co_await StartSequence();
    } catch (const std::exception& e) {
        StartFailed().Invoke(e.what());
        throw;  // on to the error log, as an error nobody observed
    }
}

host::Task<std::shared_ptr<host::AssetHandle>> FsmPatchDone::LoadAssetAsync(const std::string& path) {
    return AwaitLoad(host::AssetPackageService::LoadAssetAsync<host::TextAsset>(path));
}

host::Task<std::shared_ptr<host::AssetHandle>> FsmPatchDone::AwaitLoad(std::shared_ptr<host::AssetHandle> handle) {
    host::TaskCompletionSource<std::shared_ptr<host::AssetHandle>> source;
    std::weak_ptr<host::AssetHandle> weak = handle;
    handle->AddCompleted(host::Delegate<void(host::AssetHandle&)>(
        [source, weak](host::AssetHandle&) mutable { source.TrySetResult(weak.lock()); }));
    co_return co_await source.GetTask();
}

host::Task<> FsmPatchDone::LoadMetadataForAOTAssemblies(std::vector<std::shared_ptr<host::AssetHandle>> loads) {
    const std::vector<std::string>& locations = MetadataLibraries();
    for (std::size_t i = 0; i < locations.size(); ++i) {
        const std::string& location = locations[i];
        std::shared_ptr<host::TextAsset> asset = co_await AwaitAsset<host::TextAsset>(std::move(loads[i]));
        if (!asset) throw host::NullReferenceException("No text asset at " + location + ".");
        const std::vector<std::uint8_t>& bytes = asset->bytes();
        const host::EMetadataLoadResult ret =
            host::GameLogicLoader::LoadMetadataForAOTAssembly(bytes, host::EMetadataMode::SuperSet);
        host::Log::Info(host::Format("LoadMetadataForAOTAssembly:{0}. mode:{1} ret:{2}", location,
                                     host::EMetadataMode::SuperSet, ret));
    }
}

host::Task<> FsmPatchDone::StartSequence() {
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::PatchDone);
    host::Log::Info("补丁流程更新完毕！！！");
    IPatchScreen* screen = host::Engine::FindObjectOfType<IPatchScreen>();
    if (screen == nullptr) throw host::NullReferenceException("There is no start screen to detach.");
    screen->Disable();
    // Every library of the sequence is asked for at once, so that the service loads them all in one
    // frame instead of one frame each; they are still taken, supplemented and logged one after another.
    std::vector<std::shared_ptr<host::AssetHandle>> metadata;
    for (const std::string& location : MetadataLibraries())
        metadata.push_back(host::AssetPackageService::LoadAssetAsync<host::TextAsset>(location));
    auto gameLogic = host::AssetPackageService::LoadAssetAsync<host::TextAsset>(kGameLogic);
    co_await LoadMetadataForAOTAssemblies(std::move(metadata));
    std::shared_ptr<host::AssetHandle> handle = co_await AwaitLoad(std::move(gameLogic));
    std::shared_ptr<host::TextAsset> asset = handle ? handle->GetAssetObject<host::TextAsset>() : nullptr;
    if (!asset)
        throw host::NullReferenceException(std::string("No text asset at ") + kGameLogic + ": " +
                                           (handle ? handle->Error() : std::string("the load gave no handle.")));
    const std::vector<std::uint8_t>& bytes = asset->bytes();
    _hotUpdateAss = host::GameLogicLoader::LoadLibrary(bytes, bytes);
    const auto* entry = _hotUpdateAss->GetType("Entry");
    if (entry == nullptr) throw host::NullReferenceException("The game-logic library has no type Entry.");
    auto start = _hotUpdateAss->GetStaticOperation(*entry, "Start");
    if (!start) throw host::NullReferenceException("The type Entry has no public static operation Start.");
    start();
    handle->Release();
}

}  // namespace liftoff
