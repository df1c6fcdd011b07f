// The last patch step: announces the end of the patch, detaches the start screen, supplements the
// precompiled libraries with their metadata, loads the game-logic library from the package and calls
// its entry operation. Nothing follows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "boot/PatchStep.h"
#include "host/assets/AssetPackageService.h"
#include "host/core/Delegate.h"
#include "host/core/Log.h"
#include "host/loader/GameLogicLoader.h"
#include "host/tasks/Task.h"

namespace liftoff {

/// Patch step "FsmPatchDone".
class FsmPatchDone : public PatchStep {
public:
    FsmPatchDone() : PatchStep("FsmPatchDone") {}
    /// Starts the start sequence as a task nobody awaits; returns at its first wait. The sequence runs
    /// once per process: a later entry only logs a warning.
    void OnEnter() override;

    /// Raised on the main thread, with the error text, when the start sequence ends without the game
    /// logic's "Start" having returned (the error also reaches the error log). The client ends on it.
    static host::Event<void(const std::string& error)>& StartFailed();
    /// Test use only: lets the next entry run the sequence again.
    static void ResetForTests();

    /// The handle of the text asset at `path` in the default package, once loaded; the caller releases it.
    static host::Task<std::shared_ptr<host::AssetHandle>> LoadAssetAsync(const std::string& path);
    /// The asset of kind T at `path` in the default package (null when the load failed); the handle is
    /// dropped, so the asset stays loaded.
    template <typename T>
    static host::Task<std::shared_ptr<T>> LoadAssetAsync(std::string path) {
        return AwaitAsset<T>(host::AssetPackageService::LoadAssetAsync<T>(path));
    }

    /// The metadata libraries, in the order they are supplemented.
    static const std::vector<std::string>& MetadataLibraries();

private:
    /// `handle`, a load asked for already, once it has ended.
    static host::Task<std::shared_ptr<host::AssetHandle>> AwaitLoad(std::shared_ptr<host::AssetHandle> handle);
    /// The asset of kind T of `handle`, a load asked for already, once it has ended (null when it failed,
    /// its error logged); the handle is dropped.
    template <typename T>
    static host::Task<std::shared_ptr<T>> AwaitAsset(std::shared_ptr<host::AssetHandle> handle) {
        host::TaskCompletionSource<std::shared_ptr<T>> source;
        handle->AddCompleted(host::Delegate<void(host::AssetHandle&)>([source](host::AssetHandle& h) mutable {
            std::shared_ptr<T> asset = h.GetAssetObject<T>();
            if (!asset) host::Log::Error(h.Error());  // the cause, before the caller reports the missing asset
            source.TrySetResult(std::move(asset));
        }));
        handle.reset();
        co_return co_await source.GetTask();
    }

    static host::Task<> Run();
    static host::Task<> StartSequence();
    static inline bool s_entered = false;
    /// Supplements the metadata libraries one after the other from `loads`, their loads in order.
    static host::Task<> LoadMetadataForAOTAssemblies(std::vector<std::shared_ptr<host::AssetHandle>> loads);
    static inline std::shared_ptr<host::LoadedLibrary> _hotUpdateAss;
};

}  // namespace liftoff
