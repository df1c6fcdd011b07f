// The signature check of manifests. A manifest from the content server or from the cache is in force
// only when its detached signature file ("<manifest>.sig") verifies over its exact bytes with one of
// the package's trusted keys; the manifest shipped inside the application is trusted as part of it.
// In the cache a manifest is kept with its signature file and checked again each time it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/crypto/Signature.h"

namespace liftoff::host {

/// Static helpers of ResourcePackage; main thread.
class SignedManifest {
public:
    /// The trusted-keys file read from the application's data folder when the parameters give no keys.
    static constexpr std::string_view kKeysFileName = "ManifestKeys.pem";

    /// The keys a package checks manifests with: `given` when set, else those of
    /// "<DataPath>/ManifestKeys.pem". No such file gives an empty set, with a warning in the log (every
    /// manifest but the shipped one is then refused); a file that cannot be read or holds anything but
    /// public keys gives none with `error` set.
    static std::optional<VerifyKeySet> ResolveKeys(const std::optional<VerifyKeySet>& given, std::string& error);

    /// Whether `signatureFile` is a signature by one of `keys` of exactly the manifest bytes whose SHA-256
    /// is `sha256Hex` (hashed as they arrived, or as they were read). On success logs the key that made
    /// it; otherwise logs and sets `error` to the reason. `what` names the manifest.
    static bool Check(const VerifyKeySet& keys, std::string_view sha256Hex, std::string_view signatureFile,
                      const std::string& what, std::string& error);

    /// Check() of `text`, hashed on a thread of its own (from kHashApart bytes on) while `meanwhile` runs
    /// on the calling thread: the parse of the same text, say, so that the check adds only its short key
    /// part to the time of reading a large manifest. What `meanwhile` makes of the text may be used only
    /// when this returns true. An error thrown by `meanwhile` passes out, after the hashing has ended.
    /// `sha256`, when given, receives the text's SHA-256 (64 lowercase hex digits).
    static bool CheckWhile(const VerifyKeySet& keys, std::string_view text, std::string_view signatureFile,
                           const std::string& what, std::string& error, const std::function<void()>& meanwhile,
                           std::string* sha256 = nullptr);
    static constexpr std::size_t kHashApart = std::size_t{1} << 20;  // bytes

    /// A manifest read from the cache, with the SHA-256 of its text.
    struct Cached {
        std::string Text;
        std::string Sha256;
    };
    /// The cached manifest of `package` `version` when it and its signature file verify; else none, with
    /// `error` set to the reason, or left empty when no such manifest is cached. A file of more than
    /// `maxBytes` bytes is refused unread. `meanwhile`, when given, runs with the text while the text is
    /// hashed (CheckWhile), and before the check's result is known.
    static std::optional<Cached> ReadCached(const std::string& package, const std::string& version,
                                            const VerifyKeySet& keys, std::int64_t maxBytes, std::string& error,
                                            const std::function<void(const std::string&)>& meanwhile = {});
    /// Where the cached manifest of `package` `version` is kept.
    static std::string CachedPath(const std::string& package, const std::string& version);
    /// Saves a manifest and its signature file in the cache, the signature first, each through a
    /// rename; false when either cannot be written.
    static bool StoreCached(const std::string& package, const std::string& version, std::string_view manifest,
                            const std::string& signatureFile);
};

}  // namespace liftoff::host
