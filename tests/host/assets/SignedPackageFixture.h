// A package against a real content server on 127.0.0.1, with content signed by the publisher: versions
// built onto the server or into the application's files, the package started anew as a new process
// would, updates, downloads and the game logic read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/assets/AssetPackageService.h"
#include "host/assets/PackageBuilder.h"
#include "host/assets/PackageCache.h"
#include "host/runtime/Application.h"
#include "host/runtime/BuiltinFiles.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"
#include "support/ContentServer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestSigning.h"
#include "support/TransferWait.h"

namespace liftoff::testing {

namespace fs = std::filesystem;
using namespace liftoff::host;

constexpr const char* kGameLogic = "Assets/Bundle/DLL/HotUpdate.dll";

// The application's files are what the shipped-files folder holds.
class ShippedQuery : public IBuiltinFileQuery {
public:
    bool QueryStreamingAssets(const std::string& fileName) override {
        return BuiltinFiles::Exists("DefaultPackage/" + fileName);
    }
};

inline void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

class SignedPackageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ResetForTests();
        Application::SetDataPath((root / "data").string());
        Application::SetPersistentDataPath((root / "persist").string());
        Application::SetStreamingAssetsPath((root / "streaming").string());
        Engine::Reset(clock);
        Restart();
        WriteText(root / "input" / "Assets/Bundle/Config/a.txt", "config");
        server = std::make_unique<ContentServer>((root / "server").string());
    }
    void TearDown() override {
        AssetPackageService::ResetForTests();
        server.reset();
        Engine::Reset();
        Application::ResetForTests();
    }

    // A new process: the service anew, the folders kept.
    void Restart() {
        AssetPackageService::ResetForTests();
        AssetPackageService::Initialize();
        BuiltinFiles::Initialize();
    }

    // Builds `version` of release `release` with `gameLogic` as the game logic into server/PC, unsigned;
    // `shipped` builds it into the application's files instead.
    PackageManifest BuildVersion(const std::string& version, const std::string& gameLogic, bool shipped = false,
                                 std::int64_t release = 0) {
        WriteText(root / "input" / kGameLogic, gameLogic);
        PackageSpec spec;
        spec.Version = version;
        spec.Release = release;
        spec.Bundles = {{"dll", EBundleStorage::Plain, shipped, {kGameLogic}},
                        {"config", EBundleStorage::Plain, shipped, {"Assets/Bundle/Config"}}};
        const fs::path serverFolder = shipped ? root / "unused-server" : root / "server" / "PC";
        return PackageBuilder::Build((root / "input").string(), spec, serverFolder.string(),
                                     shipped ? (root / "streaming").string() : std::string(),
                                     shipped ? (root / "data" / "Resources").string() : std::string());
    }
    // Builds `version` onto the server and signs it as the publisher does.
    PackageManifest Publish(const std::string& version, const std::string& gameLogic,
                            const SigningKey& key = TestSigningKey(), std::int64_t release = 0) {
        auto m = BuildVersion(version, gameLogic, false, release);
        SignForTests((root / "server" / "PC").string(), m, key);
        return m;
    }
    fs::path ServerManifest(const std::string& version) const {
        return root / "server" / "PC" / PackageCache::ManifestFileName("DefaultPackage", version);
    }
    fs::path CachedManifest(const std::string& version) const {
        return fs::path(PackageCache::ManifestsFolder("DefaultPackage")) /
               PackageCache::ManifestFileName("DefaultPackage", version);
    }

    template <typename Op>
    void Wait(const std::shared_ptr<Op>& op) {
        ASSERT_TRUE(liftoff::testing::StepUntilDone(op, *clock));
    }

    ResourcePackage& Start(std::optional<VerifyKeySet> keys = std::nullopt) {
        auto& p = AssetPackageService::CreatePackage("DefaultPackage");
        AssetPackageService::SetDefaultPackage(p);
        HostPlayModeParameters params;
        params.DefaultHostServer = server->BaseUrl() + "/PC";
        params.FallbackHostServer = params.DefaultHostServer;
        params.BuildinQueryServices = std::make_shared<ShippedQuery>();
        params.ManifestKeys = std::move(keys);
        params.MaxManifestBytes = maxManifestBytes;
        auto init = p.InitializeAsync(params);
        Wait(init);
        EXPECT_EQ(init->Status(), EOperationStatus::Succeed) << init->Error();
        return p;
    }
    // Initialises a new package in host mode with no setting but the server; its ended operation.
    std::shared_ptr<InitializationOperation> InitializeBare() {
        auto& p = AssetPackageService::CreatePackage("DefaultPackage");
        HostPlayModeParameters params;
        params.DefaultHostServer = server->BaseUrl() + "/PC";
        auto init = p.InitializeAsync(params);
        Wait(init);
        return init;
    }
    std::shared_ptr<UpdatePackageManifestOperation> Update(ResourcePackage& p, const std::string& version,
                                                           bool save = true) {
        auto op = p.UpdatePackageManifestAsync(version, save, 5);
        Wait(op);
        return op;
    }
    void DownloadAll(ResourcePackage& p) {
        auto d = p.CreateResourceDownloader(4, 0, 5);
        d->BeginDownload();
        Wait(d);
        ASSERT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
    }
    std::string GameLogic() {
        auto h = AssetPackageService::LoadAssetAsync<TextAsset>(kGameLogic);
        Wait(h);
        auto t = h->GetAssetObject<TextAsset>();
        EXPECT_TRUE(t) << h->Error();
        return t ? std::string(t->bytes().begin(), t->bytes().end()) : std::string();
    }
    // Whether a warning of the log names `reason`.
    bool Warned(const std::string& reason) const {
        for (const auto& m : log.Messages(LogType::Warning))
            if (m.find(reason) != std::string::npos) return true;
        return false;
    }

    liftoff::testing::TempFolder temp;
    const fs::path& root = temp.Root();
    std::int64_t maxManifestBytes = InitializeParameters::kDefaultMaxManifestBytes;  // of the packages Start makes
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<ContentServer> server;
    liftoff::testing::LogCapture log;
};

}  // namespace liftoff::testing
