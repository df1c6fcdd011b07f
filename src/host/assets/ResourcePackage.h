// One named asset package: its run mode and hooks, the manifest in force, the cache, asset loads and
// downloaders. Owned by AssetPackageService; main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/assets/AssetHandle.h"
#include "host/assets/InitializeParameters.h"
#include "host/assets/PackageDownloader.h"
#include "host/assets/PackageCache.h"
#include "host/assets/PackageLock.h"
#include "host/assets/PackageManifest.h"
#include "host/assets/PackageOperations.h"
#include "host/assets/ServerRequests.h"
#include "host/core/Type.h"
#include "host/tasks/Task.h"

namespace liftoff::host {

/// A package. Not copyable; lives until the service drops it.
class ResourcePackage {
public:
    explicit ResourcePackage(std::string name);
    ~ResourcePackage();
    ResourcePackage(const ResourcePackage&) = delete;
    ResourcePackage& operator=(const ResourcePackage&) = delete;

    const std::string& PackageName() const { return name_; }

    /// Takes the run mode and hooks, loads the manifest last saved in the cache (else, or when the
    /// application ships a higher release, the one shipped in the application) and checks the cached
    /// files of that manifest in the background; files that no longer verify are removed so that the
    /// next downloader fetches them again. The package holds the lock of its cache folder from here
    /// until it is dropped. Fails when the manifest keys cannot be used (SignedManifest::ResolveKeys),
    /// when the lock cannot be taken (another client holds it, the folder cannot be written, the lock
    /// path is not a regular file), when offline with no manifest at all, or when called twice; later
    /// operations then fail with the reason. Offline, a cache folder that cannot be written is no
    /// failure: the package runs read-only (a warning says so) on what ships and what the cache holds,
    /// and writes nothing.
    std::shared_ptr<InitializationOperation> InitializeAsync(const InitializeParameters& parameters);
    /// Fetches "<base>/<package>.version" (with "?t=<ticks>" appended when asked, against caches),
    /// trying the fallback address when the default fails. Offline: the version in force.
    std::shared_ptr<UpdatePackageVersionOperation> UpdatePackageVersionAsync(bool appendTimeTicks = true,
                                                                             int timeout = 60);
    /// Makes the manifest of `packageVersion` the one in force: from the cache when saved there, else
    /// from "<base>/<package>_<version>.json". It is checked completely first (signature, text, and
    /// release: a lower release than one the package has accepted, or the same release with other
    /// content, is refused); a bad one fails the update and the manifest in force stays.
    /// `savePackageVersion` persists the version as current.
    std::shared_ptr<UpdatePackageManifestOperation> UpdatePackageManifestAsync(std::string packageVersion,
                                                                               bool savePackageVersion = true,
                                                                               int timeout = 60);
    /// Forgets every loaded asset at once; handles keep objects they already hold.
    void UnloadAllAssets();
    /// A downloader of every file of the manifest in force that is neither shipped nor cached. Once the
    /// patch is done (host mode: this finds nothing to download, or a downloader of the manifest in
    /// force ends successfully) and no download of the package runs, the cached files that neither the
    /// manifest in force nor the shipped one lists are removed.
    std::shared_ptr<PackageDownloader> CreateResourceDownloader(int downloadingMaxNumber, int failedTryAgain,
                                                                int timeout = 60);
    /// Loads the asset at `location` as T; the handle ends in a later frame.
    template <typename T>
    std::shared_ptr<AssetHandle> LoadAssetAsync(const std::string& location) {
        return LoadAssetAsync(location, TypeOf<T>());
    }
    std::shared_ptr<AssetHandle> LoadAssetAsync(const std::string& location, const Type& type);

    /// Whether initialisation has ended successfully.
    bool IsInitialized() const { return initialized_; }
    /// Whether the package leaves its cache folder untouched (offline, on a folder it cannot write).
    bool IsReadOnly() const { return readOnly_; }
    ERunMode RunMode() const { return mode_; }
    /// The manifest in force, or null.
    const PackageManifest* ActiveManifest() const { return manifest_ ? &*manifest_ : nullptr; }
    /// Where a bundle's file is read from, or none when it is neither shipped nor cached.
    std::optional<std::string> LocalPathOf(const ManifestBundle& bundle) const;

    /// The per-frame step (the service calls it on the main thread).
    void Step();

private:
    struct Check;
    struct PendingLoad {
        std::shared_ptr<AssetHandle> handle;
        const Type* type;
    };
    // A downloader made for the manifest in force when it was made (the `generation` of manifest_).
    struct TrackedDownloader {
        std::weak_ptr<PackageDownloader> downloader;
        std::uint64_t generation;
    };
    // A manifest read from the shipped files or the cache, with its text's SHA-256.
    struct Read {
        PackageManifest manifest;
        std::string sha256;
    };
    bool IsShipped(const ManifestBundle& bundle) const;
    std::string NotInitialisedText() const;
    std::vector<std::string> Servers() const;
    // Resolves the keys and takes the lock (or, offline on a folder that cannot be written, goes on
    // read-only); false with initError_ set otherwise.
    bool TakeKeysAndLock(const std::optional<VerifyKeySet>& keys, ERunMode mode);
    // Puts in force the saved manifest, or the shipped one; remembers the shipped and recorded releases.
    void LoadStartManifest();
    std::optional<Read> ReadShipped() const;
    std::optional<Read> ReadSaved() const;
    void SetActive(PackageManifest manifest, std::string sha256);
    // Why `m` (text SHA-256 `sha256`, from `what`) may not come into force for `version`, logged as a
    // refusal; empty when it may. `rollback`, when given, tells whether the reason is a rollback.
    std::string RefusalOf(const PackageManifest& m, const std::string& sha256, const std::string& version,
                          const std::string& what, bool* rollback = nullptr) const;
    // Why a manifest of `release` whose text has SHA-256 `sha256` would roll the package back, or empty.
    std::string RollbackReason(std::int64_t release, const std::string& sha256) const;
    // The addresses of `fileName` below the default and the fallback server.
    std::vector<std::string> ServerUrls(const std::string& fileName) const;
    // Asks each address for the version and ends `op` with the first usable one, or the first error.
    Task<void> RequestVersion(std::shared_ptr<UpdatePackageVersionOperation> op, std::vector<std::string> urls,
                              int timeout);
    // The version text at `url`, trimmed, when it is a usable version.
    Task<ServerAnswer<std::string>> VersionAt(std::string url, int timeout);
    // What a manifest update asks for: the version, whether to save it as current, each request's
    // time-out, and the operation that ends with it.
    struct ManifestWanted {
        std::string version;
        bool save = true;
        int timeout = 60;
        std::shared_ptr<UpdatePackageManifestOperation> op;
    };
    // A manifest from a server whose signature holds and which may come into force, with its text and
    // signature file for the cache.
    struct Signed {
        Read read;
        std::string text;
        std::string signature;
    };
    // The manifest of `version` saved in the cache when it verifies and may come into force; none when
    // there is none or it is refused (then the server's copy is fetched and checked instead).
    std::optional<Read> ReadCachedManifest(const std::string& version) const;
    // Asks each address for the manifest (and its signature file) until one may come into force, saves it
    // and brings it into force; or fails the wanted operation with the first error.
    Task<void> RequestManifest(ManifestWanted wanted, std::vector<std::string> urls);
    // The manifest at `url` and its signature file, from the same address, checked (CheckSigned).
    Task<ServerAnswer<Signed>> ManifestAt(std::string url, ManifestWanted wanted);
    // The manifest answer `manifest` (hashed as it arrived) when `signature` was fetched and verifies over
    // it, it parses and it may come into force for the wanted version; otherwise why not (logged as a
    // refusal of the manifest `what`; a rollback is noted on the wanted operation).
    ServerAnswer<Signed> CheckSigned(const std::string& what, const ManifestWanted& wanted, HttpResult& manifest,
                                     HttpResult& signature) const;
    // Checks the cached files of `read`'s manifest, then brings it into force: records its release, then
    // (when `save`) its version; ends `op`.
    void AcceptManifest(std::shared_ptr<UpdatePackageManifestOperation> op, Read read, bool save);
    // Records the release of the manifest now in force when it is higher than the one recorded; false
    // when that cannot be written.
    bool RecordRelease();
    // Checks in the background the cached files of `manifest` not yet verified in this process, then
    // runs `done` on the main thread.
    void VerifyCached(const PackageManifest& manifest, std::function<void()> done);
    // The files of the manifest in force that are neither shipped nor whole in the cache folder `folder`,
    // one for each SHA-256.
    std::vector<ManifestBundle> MissingFiles(const std::string& folder) const;
    void RunLoad(PendingLoad& load);
    // The bundle of the manifest in force that holds `location`, or null with `error` set.
    const ManifestBundle* BundleOfAsset(const std::string& location, std::string& error) const;
    // Where `bundle` is read from; a cached file not yet verified in this process is hashed first, and
    // removed (unless read-only) when it no longer verifies. None with `error` set otherwise.
    std::optional<std::string> VerifiedPathOf(const ManifestBundle& bundle, const std::string& location,
                                              std::string& error);
    // Removes the partial downloads of files that the manifest in force does not list.
    void RemoveStalePartials() const;
    // Drops downloaders that have ended; prunes the cache when one of the manifest in force succeeded.
    void WatchDownloaders();
    // Removes the cached files that neither the manifest in force nor the shipped one lists, unless a
    // download of the package runs or a manifest is being brought into force.
    void PruneCache();

    std::string name_;
    ERunMode mode_ = ERunMode::Offline;
    bool initializing_ = false;
    bool initialized_ = false;
    bool readOnly_ = false;
    std::unique_ptr<PackageLock> lock_;
    std::string
        initError_;  // why initialisation could not start (unusable keys, the cache in use), for later operations
    std::shared_ptr<IBundleDecryption> decryption_;
    std::shared_ptr<IBuiltinFileQuery> query_;
    std::string defaultServer_;
    std::string fallbackServer_;
    VerifyKeySet keys_;
    std::int64_t maxManifestBytes_ = InitializeParameters::kDefaultMaxManifestBytes;
    std::optional<PackageManifest> manifest_;
    std::string activeSha256_;      // of the text of manifest_
    std::uint64_t generation_ = 0;  // counts the manifests brought into force
    // The releases accepted besides the one in force: the shipped manifest's, and the highest recorded in
    // the cache folder.
    std::optional<AcceptedRelease> shippedRelease_;
    std::optional<AcceptedRelease> recordedRelease_;
    std::vector<TrackedDownloader> downloaders_;
    std::shared_ptr<std::unordered_set<std::string>> verified_;
    std::unordered_map<std::string, std::shared_ptr<Asset>> loaded_;
    std::deque<PendingLoad> loads_;
    std::vector<std::unique_ptr<Check>> checks_;
    // Last, so that it goes first: a request still pending then ends before any other member goes.
    ServerRequests requests_;
};

}  // namespace liftoff::host
