#include "support/TestSigning.h"

#include <array>
#include <filesystem>

#include "host/assets/PackageCache.h"
#include "host/assets/SignedManifest.h"
#include "host/runtime/Application.h"
#include "liftoff_pack/Signing.h"

namespace liftoff::testing {

host::SigningKey TestSigningKey(int seed) {
    std::array<std::uint8_t, 32> bytes{};
    bytes.fill(static_cast<std::uint8_t>(seed));
    return host::SigningKey::FromSeed(bytes);
}

host::VerifyKeySet TestVerifyKeys() {
    host::VerifyKeySet keys;
    keys.Add(TestSigningKey().PublicKey());
    return keys;
}

void SignForTests(const std::string& serverFolder, const host::PackageManifest& manifest, const host::SigningKey& key) {
    pack::SignManifest(key, serverFolder, manifest.PackageName, manifest.PackageVersion);
    const std::string keys = host::Application::DataPath() + "/" + std::string(host::SignedManifest::kKeysFileName);
    std::error_code ec;
    if (std::filesystem::exists(keys, ec)) return;
    std::filesystem::create_directories(host::Application::DataPath(), ec);
    host::PackageCache::WriteAtomically(keys, TestSigningKey().PublicKey().ToPem());
}

}  // namespace liftoff::testing
