/*
 * Finds the keys that manifests are verified with, and reads and writes the cached copies of
 * manifests. A cached read passes the size limit, then CheckWhile hashes the text while the caller
 * works on it, and Check matches that hash and the signature file against the keys. The text is
 * handed out only once Check has passed. No state is kept between calls.
 */
#include "host/assets/SignedManifest.h"

#include <filesystem>
#include <thread>

#include "host/crypto/ContentHash.h"
#include "host/assets/PackageCache.h"
#include "host/core/Log.h"
#include "host/runtime/Application.h"

namespace liftoff::host {

std::string SignedManifest::CachedPath(const std::string& package, const std::string& version) {
    return PackageCache::ManifestsFolder(package) + "/" + PackageCache::ManifestFileName(package, version);
}

std::optional<VerifyKeySet> SignedManifest::ResolveKeys(const std::optional<VerifyKeySet>& given, std::string& error) {
    // A set that is given but empty still counts as given, so the key file is not looked at.
    if (given) return given;
    const std::string path = Application::DataPath() + "/" + std::string(kKeysFileName);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::Warning("No manifest keys at " + path + ": only the manifest shipped in the application can be used.");
        return VerifyKeySet();
    }
    return VerifyKeySet::LoadFile(path, error);
}

bool SignedManifest::Check(const VerifyKeySet& keys, std::string_view sha256Hex, std::string_view signatureFile,
                           const std::string& what, std::string& error) {
    std::string reason;
    if (const VerifyKey* key = keys.VerifySha256(sha256Hex, signatureFile, reason)) {
        Log::Info("The manifest " + what + " is signed by key " + key->Fingerprint() + ".");
        return true;
    }
    Log::Warning("The manifest " + what + " is refused: " + reason);
    error = "its signature does not hold: " + reason;
    return false;
}

bool SignedManifest::CheckWhile(const VerifyKeySet& keys, std::string_view text, std::string_view signatureFile,
                                const std::string& what, std::string& error, const std::function<void()>& meanwhile,
                                std::string* sha256Out) {
    const auto hash = [text] { return Sha256::Of({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}); };
    std::string sha256;
    // With `meanwhile` given, 1048575 bytes are hashed here before it runs, while 1048576 bytes go
    // to a second thread.
    if (text.size() < kHashApart || !meanwhile) {
        sha256 = hash();
        if (meanwhile) meanwhile();
    } else {
        std::thread hasher([&] { sha256 = hash(); });
        // The join at the end of this block completes `sha256` before it is read below. Destroying
        // a std::thread that is still joinable would end the process.
        struct Join {
            std::thread& t;
            ~Join() { t.join(); }
        } join{hasher};  // also when `meanwhile` throws
        meanwhile();
    }
    if (sha256Out != nullptr) *sha256Out = sha256;
    return Check(keys, sha256, signatureFile, what, error);
}

std::optional<SignedManifest::Cached> SignedManifest::ReadCached(
    const std::string& package, const std::string& version, const VerifyKeySet& keys, std::int64_t maxBytes,
    std::string& error, const std::function<void(const std::string&)>& meanwhile) {
    const std::string path = CachedPath(package, version);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && static_cast<std::int64_t>(size) > maxBytes) {
        error = "it is larger than the " + std::to_string(maxBytes) + " bytes a manifest may have.";
        Log::Warning("The manifest saved in the cache at " + path + " is refused: " + error);
        return std::nullopt;
    }
    auto manifest = PackageCache::ReadText(path);
    // `error` is neither set here nor cleared earlier, so a caller that tells "not cached" from
    // "refused" must pass it in empty.
    if (!manifest) return std::nullopt;
    const auto signature = PackageCache::ReadText(path + std::string(kSignatureFileSuffix));
    const std::string& text = *manifest;
    const std::function<void()> parse = meanwhile ? std::function<void()>([&] { meanwhile(text); }) : nullptr;
    Cached cached;
    // A manifest without a signature file still goes to the check, with empty signature text,
    // instead of counting as not cached.
    if (!CheckWhile(keys, text, signature.value_or(std::string()), "saved in the cache at " + path, error, parse,
                    &cached.Sha256))
        return std::nullopt;
    // Moved only now, because the hashing and `meanwhile` both read this string through `text`.
    cached.Text = std::move(*manifest);
    return cached;
}

bool SignedManifest::StoreCached(const std::string& package, const std::string& version, std::string_view manifest,
                                 const std::string& signatureFile) {
    const std::string path = CachedPath(package, version);
    // When a first save stops between the two writes, the signature is left alone, and ReadCached
    // takes that as nothing cached.
    return PackageCache::WriteAtomically(path + std::string(kSignatureFileSuffix), signatureFile) &&
           PackageCache::WriteAtomically(path, manifest);
}

}  // namespace liftoff::host
