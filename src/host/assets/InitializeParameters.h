// Initialisation parameters of a package, one kind per run mode.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/assets/BundleDecryption.h"
#include "host/assets/RunMode.h"
#include "host/crypto/Signature.h"

namespace liftoff::host {

/// Base of the per-mode parameters; the mode decides where the package's files come from.
struct InitializeParameters {
    virtual ~InitializeParameters() = default;
    /// The run mode these parameters are for.
    virtual ERunMode Mode() const = 0;
    /// Opens bundles stored protected; may be null when the package holds none.
    std::shared_ptr<IBundleDecryption> DecryptionServices;
    /// The publisher's public keys; a manifest from the content server or the cache is used only when
    /// one of them signed it. More than one lets the publisher move to a new key. None: the keys of
    /// "<DataPath>/ManifestKeys.pem" (see SignedManifest::ResolveKeys).
    std::optional<VerifyKeySet> ManifestKeys;
    /// The largest manifest accepted, in bytes, from the content server or the cache. An answer that
    /// announces more is refused before its body, one that sends more as soon as it passes the limit,
    /// and it is held in memory only once while its signature is checked. The default holds a manifest
    /// of a few hundred thousand files (about 250 bytes a file).
    std::int64_t MaxManifestBytes = kDefaultMaxManifestBytes;
    static constexpr std::int64_t kDefaultMaxManifestBytes = std::int64_t{64} << 20;
};

/// Offline: only what ships in the application (StreamingAssetsPath) plus what the cache holds.
struct OfflinePlayModeParameters : InitializeParameters {
    ERunMode Mode() const override { return ERunMode::Offline; }
};

/// Host: the cache and shipped files, updated from a content server.
struct HostPlayModeParameters : InitializeParameters {
    ERunMode Mode() const override { return ERunMode::Host; }
    /// Names the files that ship inside the application; null: none do.
    std::shared_ptr<IBuiltinFileQuery> BuildinQueryServices;
    /// Base address below which the version file, the manifests and the files lie.
    std::string DefaultHostServer;
    /// Tried when a request to the default address fails.
    std::string FallbackHostServer;
};

}  // namespace liftoff::host
