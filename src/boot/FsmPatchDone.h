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
#include "host/loader/GameLogicLoader.h"
#include "host/tasks/Task.h"

namespace liftoff {

/// Patch step "FsmPatchDone".
class FsmPatchDone : public PatchStep {
public:
    FsmPatchDone() : PatchStep("FsmPatchDone") {}
    /// Starts the start sequence as a task nobody awaits; returns at its first wait.
    void OnEnter() override;

    /// The handle of the text asset at `path` in the default package, once loaded; the caller releases it.
    static host::Task<std::shared_ptr<host::AssetHandle>> LoadAssetAsync(std::string path);
    /// The asset of kind T at `path` in the default package (null when the load failed); the handle is
    /// dropped, so the asset stays loaded.
    template <typename T>
    static host::Task<std::shared_ptr<T>> LoadAssetAsync(std::string path) {
        host::TaskCompletionSource<std::shared_ptr<T>> source;
        auto handle = host::AssetPackageService::LoadAssetAsync<T>(path);
        handle->AddCompleted(host::Delegate<void(host::AssetHandle&)>(
            [source](host::AssetHandle& h) mutable { source.TrySetResult(h.GetAssetObject<T>()); }));
        co_return co_await source.GetTask();
    }

    /// The metadata libraries, in the order they are supplemented.
    static const std::vector<std::string>& MetadataLibraries();

private:
    static host::Task<> StartSequence();
    static host::Task<> LoadMetadataForAOTAssemblies();
    static inline std::shared_ptr<host::LoadedLibrary> _hotUpdateAss;
};

}  // namespace liftoff
