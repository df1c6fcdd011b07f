// Manifests signed by the publisher, against a real content server on 127.0.0.1: what a package
// refuses, what it keeps in force meanwhile, and what it accepts.
#include "host/assets/SignedManifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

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
#include "host/assets/SignedPackageFixture.h"

namespace fs = std::filesystem;
using namespace liftoff::host;
using liftoff::testing::ContentServer;
using liftoff::testing::SignForTests;
using liftoff::testing::TestSigningKey;

namespace {

using liftoff::testing::kGameLogic;
using liftoff::testing::WriteText;

class SignedManifestTest : public liftoff::testing::SignedPackageFixture {};

TEST_F(SignedManifestTest, ACorrectlySignedUpdateIsDownloadedAndItsGameLogicLoads) {
    Publish("100", "logic 100");
    auto& p = Start();
    auto op = Update(p, "100");
    ASSERT_EQ(op->Status(), EOperationStatus::Succeed) << op->Error();
    DownloadAll(p);
    EXPECT_EQ(GameLogic(), "logic 100");
    EXPECT_TRUE(log.Contains("The manifest from " + server->BaseUrl() +
                             "/PC/DefaultPackage_100.json is signed by key " +
                             TestSigningKey().PublicKey().Fingerprint() + "."));
    // The cache keeps the signature beside the manifest.
    EXPECT_EQ(PackageCache::ReadText(CachedManifest("100").string() + ".sig"),
              PackageCache::ReadText(ServerManifest("100").string() + ".sig"));
}

TEST_F(SignedManifestTest, AnUpdateWhoseSignatureDoesNotHoldIsRefusedAndNothingIsDownloaded) {
    Publish("100", "logic 100");
    auto& p = Start();
    ASSERT_EQ(Update(p, "100")->Status(), EOperationStatus::Succeed);
    DownloadAll(p);
    const std::string manifestTarget = "/PC/DefaultPackage_200.json";
    const fs::path signature = ServerManifest("200").string() + ".sig";
    PackageManifest offered;
    struct Case {
        const char* name;
        std::function<void()> tamper;
        const char* reason;
    };
    const Case cases[] = {
        {"the game logic replaced, with its size and hash in the manifest",
         [&] {
             const auto genuine = PackageCache::ReadText(signature.string());
             BuildVersion("200", "someone else's logic");
             WriteText(signature, *genuine);
         },
         "does not verify"},
        {"one byte of the manifest changed on the way",
         [&] { server->SetFault(manifestTarget, ContentServer::Fault::Alter); }, "does not verify"},
        {"no signature file", [&] { fs::remove(signature); },
         "its signature file could not be fetched: the server answered 404."},
        {"the signature file refused by the server",
         [&] { server->SetFault(manifestTarget + ".sig", ContentServer::Fault::ErrorStatus, 503); },
         "its signature file could not be fetched: the server answered 503."},
        {"signed by another key", [&] { SignForTests((root / "server" / "PC").string(), offered, TestSigningKey(2)); },
         "does not verify"},
        {"the signature cut short on the way",
         [&] { server->SetFault(manifestTarget + ".sig", ContentServer::Fault::Truncate); },
         "The signature is truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->ClearFaults();
        log.Clear();
        offered = Publish("200", "logic 200");
        c.tamper();
        const int before = server->RequestCount();

        auto op = Update(p, "200");
        EXPECT_EQ(op->Status(), EOperationStatus::Failed);
        EXPECT_NE(op->Error().find(c.reason), std::string::npos) << op->Error();
        EXPECT_FALSE(op->IsRollbackRefused()) << "a manifest whose signature fails is no older release";
        EXPECT_TRUE(Warned(c.reason));
        ASSERT_NE(p.ActiveManifest(), nullptr);
        EXPECT_EQ(p.ActiveManifest()->PackageVersion, "100");
        EXPECT_EQ(PackageCache::ReadText(PackageCache::VersionFile("DefaultPackage")).value_or(""), "100");
        EXPECT_FALSE(fs::exists(CachedManifest("200")));
        EXPECT_EQ(p.CreateResourceDownloader(4, 0)->TotalDownloadCount(), 0);
        EXPECT_EQ(server->RequestCount() - before, 2);  // the manifest and its signature file, no bundle
        EXPECT_EQ(GameLogic(), "logic 100");
    }
}

TEST_F(SignedManifestTest, ASavedManifestThatNoLongerVerifiesIsRefusedAtStartAndTheShippedOneServes) {
    const struct {
        const char* name;
        std::function<void(const fs::path& cached)> tamper;
        const char* reason;
    } cases[] = {
        {"manifest altered on disk",
         [](const fs::path& cached) {  // one digit of a size, so the text still parses
             std::string text = *PackageCache::ReadText(cached.string());
             char& digit = text[text.find_first_of("0123456789", text.find("ize"))];
             digit = digit == '9' ? '8' : static_cast<char>(digit + 1);
             WriteText(cached, text);
         },
         "does not verify"},
        {"signature file removed", [](const fs::path& cached) { fs::remove(cached.string() + ".sig"); },
         "The signature is missing"},
    };
    BuildVersion("1", "shipped logic", true);
    Publish("100", "logic 100");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root / "persist");
        Restart();
        {
            auto& p = Start();
            ASSERT_EQ(Update(p, "100")->Status(), EOperationStatus::Succeed);
            DownloadAll(p);
        }
        c.tamper(CachedManifest("100"));
        Restart();
        log.Clear();
        auto& p = Start();
        ASSERT_NE(p.ActiveManifest(), nullptr);
        EXPECT_EQ(p.ActiveManifest()->PackageVersion, "1");
        EXPECT_TRUE(Warned(c.reason));
        EXPECT_EQ(GameLogic(), "shipped logic");
        // As for a missing manifest, the update fetches it from the server again.
        const int fetched = server->RequestCount("/PC/DefaultPackage_100.json");
        ASSERT_EQ(Update(p, "100")->Status(), EOperationStatus::Succeed);
        EXPECT_EQ(server->RequestCount("/PC/DefaultPackage_100.json"), fetched + 1);
        p.UnloadAllAssets();
        EXPECT_EQ(GameLogic(), "logic 100");
    }
}

TEST_F(SignedManifestTest, EveryKeyOfTheSettingVerifiesAndNoOtherDoes) {
    VerifyKeySet both;
    both.Add(TestSigningKey(1).PublicKey());
    both.Add(TestSigningKey(2).PublicKey());
    VerifyKeySet firstOnly;
    firstOnly.Add(TestSigningKey(1).PublicKey());
    const struct {
        const char* name;
        VerifyKeySet keys;
        bool accepted;
    } cases[] = {{"old and new key, signed by the new", both, true},
                 {"old key only, signed by the new", firstOnly, false}};
    Publish("100", "logic 100", TestSigningKey(2));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        auto& p = Start(c.keys);
        EXPECT_EQ(Update(p, "100")->Status(), c.accepted ? EOperationStatus::Succeed : EOperationStatus::Failed);
    }
}

TEST_F(SignedManifestTest, AKeyFileOfTheDataFolderThatHoldsAPrivateKeyFailsInitialisation) {
    WriteText(root / "data" / std::string(SignedManifest::kKeysFileName), TestSigningKey().ToPem());
    auto init = InitializeBare();
    EXPECT_EQ(init->Status(), EOperationStatus::Failed);
    EXPECT_NE(init->Error().find("holds a private key"), std::string::npos) << init->Error();
}

TEST_F(SignedManifestTest, WithoutATrustedKeysFileOnlyTheShippedManifestIsEverInForce) {
    BuildVersion("1", "shipped logic", true);
    Publish("100", "logic 100");
    {  // A run that trusted the key saved version 100, correctly signed, in the cache.
        auto& p = Start();
        ASSERT_EQ(Update(p, "100")->Status(), EOperationStatus::Succeed);
        DownloadAll(p);
    }
    Publish("200", "logic 200");
    const fs::path keysFile = root / "data" / std::string(SignedManifest::kKeysFileName);
    ASSERT_TRUE(fs::remove(keysFile));
    Restart();
    log.Clear();
    auto& p = Start();
    EXPECT_TRUE(Warned("No manifest keys at " + keysFile.string()));
    // The saved manifest is refused at start, and so is every correctly signed one the server offers.
    ASSERT_NE(p.ActiveManifest(), nullptr);
    EXPECT_EQ(p.ActiveManifest()->PackageVersion, "1");
    const struct {
        const char* name;
        const char* version;
    } cases[] = {{"the version saved in the cache", "100"}, {"a new version", "200"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = server->RequestCount();
        auto op = Update(p, c.version);
        EXPECT_EQ(op->Status(), EOperationStatus::Failed);
        EXPECT_NE(op->Error().find("No trusted public key"), std::string::npos) << op->Error();
        EXPECT_EQ(server->RequestCount() - before, 2);  // the manifest and its signature file, no bundle
        ASSERT_NE(p.ActiveManifest(), nullptr);
        EXPECT_EQ(p.ActiveManifest()->PackageVersion, "1");
        EXPECT_EQ(p.CreateResourceDownloader(4, 0)->TotalDownloadCount(), 0);
        EXPECT_EQ(GameLogic(), "shipped logic");
    }
    EXPECT_FALSE(fs::exists(CachedManifest("200")));
}

// A manifest large enough to be hashed on a thread of its own while it is parsed on the caller's.
TEST(SignedManifestCheck, ALargeTextHashedBesideItsParseHoldsOnlyWithItsOwnBytes) {
    const std::string text(SignedManifest::kHashApart + 12345, 'm');
    const std::string signature = TestSigningKey().SignatureFile(text);
    std::string changed = text;
    changed[SignedManifest::kHashApart + 7] = 'n';
    const struct {
        const char* name;
        const std::string& text;
        bool holds;
    } cases[] = {{"its own bytes", text, true}, {"one byte changed past the first MiB", changed, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        std::string error;
        const auto caller = std::this_thread::get_id();
        EXPECT_EQ(
            SignedManifest::CheckWhile(liftoff::testing::TestVerifyKeys(), c.text, signature, "of the test", error,
                                       [&] {
                                           ++runs;
                                           EXPECT_EQ(std::this_thread::get_id(), caller);
                                       }),
            c.holds);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(error.empty(), c.holds) << error;
    }
}

TEST(SignedManifestCheck, AnErrorOfTheWorkBesideTheHashPassesOutOnceTheHashHasEnded) {
    const std::string text(SignedManifest::kHashApart, 'm');
    std::string error;
    EXPECT_THROW(SignedManifest::CheckWhile(liftoff::testing::TestVerifyKeys(), text, "", "of the test", error,
                                            [] { throw std::runtime_error("parse failed"); }),
                 std::runtime_error);
}

}  // namespace
