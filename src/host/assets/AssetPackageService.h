// The asset-package service: named packages, the default package, and the per-frame step in which every
// package operation, asset load and downloader reports to the main thread. Transfers run on the
// transfer worker (host/net/HttpClient); nothing here blocks the main thread on the network.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/assets/AssetHandle.h"
#include "host/assets/PackageDownloader.h"
#include "host/assets/ResourcePackage.h"
#include "host/core/Type.h"

namespace liftoff::host {

/// Static service facade; main thread only.
class AssetPackageService {
public:
    /// Starts the service (its log lines go through host::Log) and registers its per-frame step.
    /// A second call only makes sure the step is registered.
    static void Initialize();
    static bool IsInitialized();
    /// The package named `name`, or null.
    static ResourcePackage* TryGetPackage(const std::string& name);
    /// Creates the package `name`; throws InvalidOperationException when it exists or the service has
    /// not been initialised, ArgumentException for an unusable name.
    static ResourcePackage& CreatePackage(const std::string& name);
    /// The package `name`; throws InvalidOperationException when there is none.
    static ResourcePackage& GetPackage(const std::string& name);
    /// Makes `package` the one that calls naming no package act on.
    static void SetDefaultPackage(ResourcePackage& package);
    /// The default package, or null.
    static ResourcePackage* DefaultPackage();

    /// A downloader of the default package (throws InvalidOperationException without one).
    static std::shared_ptr<PackageDownloader> CreateResourceDownloader(int downloadingMaxNumber, int failedTryAgain,
                                                                       int timeout = 60);
    /// Loads an asset of the default package.
    template <typename TAsset>
    static std::shared_ptr<AssetHandle> LoadAssetAsync(const std::string& location) {
        return LoadAssetAsync(location, TypeOf<TAsset>());
    }
    static std::shared_ptr<AssetHandle> LoadAssetAsync(const std::string& location, const Type& type);

    /// Drops every package and downloader and stops the transfer worker (tests).
    static void ResetForTests();

    // Used by packages and downloaders.
    /// Runs `work` on the main thread in the next per-frame step.
    static void Post(std::function<void()> work);
    /// Keeps a running downloader stepped each frame until it ends.
    static void TrackDownloader(std::shared_ptr<PackageDownloader> downloader);
    /// A token that expires when the service is reset; callbacks check it before touching packages.
    static std::weak_ptr<void> AliveToken();
    /// Registers the per-frame step when the engine has lost it (after an engine reset).
    static void EnsureFrameService();
    /// The per-frame step.
    static void Step();
};

}  // namespace liftoff::host
