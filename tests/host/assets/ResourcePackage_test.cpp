// What a package accepts, keeps and writes: no manifest of a release below one it has accepted, the cache
// pruned once a patch is done, nothing written on a folder it cannot write, and what it writes when the
// disk refuses part of a write (the limit on file sizes is set in a separate process, this test program
// run again, so that it binds nothing of the suite).
#include "host/assets/ResourcePackage.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "host/assets/AssetPackageService.h"
#include "host/assets/PackageBuilder.h"
#include "host/assets/PackageCache.h"
#include "host/crypto/ContentHash.h"
#include "host/runtime/Application.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"
#include "support/TestSigning.h"
#include "support/TransferWait.h"
#include "host/assets/SignedPackageFixture.h"

namespace fs = std::filesystem;
using namespace liftoff::host;

namespace {

using liftoff::testing::ContentServer;
using liftoff::testing::kGameLogic;
using liftoff::testing::TestSigningKey;
using liftoff::testing::WriteText;

const char* const kRootVariable = "LIFTOFF_SIZE_LIMIT_ROOT";
constexpr rlim_t kLimit = 3;  // bytes: room for the old version "100", not for the new one

// The client whose writes are limited. Skipped unless the test below started this program to act as it.
TEST(SizeLimitedClient, DISABLED_SwitchesToTheCachedManifestOfVersion2000) {
    const char* root = std::getenv(kRootVariable);
    if (root == nullptr) GTEST_SKIP() << "only runs as the child of ResourcePackage";
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Application::SetPersistentDataPath((fs::path(root) / "persist").string());
    Application::SetStreamingAssetsPath((fs::path(root) / "streaming").string());
    auto clock = std::make_shared<ManualClock>();
    Engine::Reset(clock);
    AssetPackageService::Initialize();
    auto& p = AssetPackageService::CreatePackage("DefaultPackage");
    HostPlayModeParameters params;
    params.DefaultHostServer = params.FallbackHostServer = "http://127.0.0.1:9/PC";
    params.ManifestKeys = liftoff::testing::TestVerifyKeys();
    auto init = p.InitializeAsync(params);
    ASSERT_TRUE(liftoff::testing::StepUntilDone(init, *clock));
    ASSERT_EQ(init->Status(), EOperationStatus::Succeed) << init->Error();

    // From here a write past kLimit bytes fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    limit.rlim_cur = kLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    auto update = p.UpdatePackageManifestAsync("2000", true, 5);
    ASSERT_TRUE(liftoff::testing::StepUntilDone(update, *clock));
    // The manifest is in force for this run; only saving the version failed.
    EXPECT_EQ(update->Status(), EOperationStatus::Succeed) << update->Error();
    ASSERT_NE(p.ActiveManifest(), nullptr);
    EXPECT_EQ(p.ActiveManifest()->PackageVersion, "2000");
    AssetPackageService::ResetForTests();
}

TEST(ResourcePackage, VersionSaveThatTheDiskRefusesKeepsTheOldVersionFile) {
    const liftoff::testing::TempFolder temp;
    const fs::path& root = temp.Root();
    fs::create_directories(root / "input/Assets/Bundle");
    std::ofstream(root / "input/Assets/Bundle/a.txt") << "a";
    PackageSpec spec;
    spec.Version = "2000";
    spec.Bundles = {{"a", EBundleStorage::Plain, false, {"Assets/Bundle"}}};
    PackageBuilder::Build((root / "input").string(), spec, (root / "server").string(), "", "");
    // The cache of a client on version 100 that has the manifest of 2000 already.
    const fs::path package = root / "persist/Packages/DefaultPackage";
    fs::create_directories(package / "Manifests");
    fs::copy_file(root / "server/DefaultPackage_2000.json", package / "Manifests/DefaultPackage_2000.json");
    const auto manifest = PackageCache::ReadText((root / "server/DefaultPackage_2000.json").string());
    std::ofstream(package / "Manifests/DefaultPackage_2000.json.sig")
        << liftoff::testing::TestSigningKey().SignatureFile(*manifest);
    std::ofstream(package / "Version.txt", std::ios::binary) << "100";

    liftoff::testing::ChildProcess client("SizeLimitedClient.DISABLED_SwitchesToTheCachedManifestOfVersion2000",
                                          {std::string(kRootVariable) + "=" + root.string()}, root / "client.log");
    ASSERT_TRUE(client.Started());
    const int status = client.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << client.Output();

    std::ifstream in(package / "Version.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "100");
    for (const auto& e : fs::directory_iterator(package))  // no temporary file left behind
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

class ResourcePackageTest : public liftoff::testing::SignedPackageFixture {
protected:
    // Restarts, starts the package and brings `version` into force with its files downloaded.
    ResourcePackage& StartOn(const std::string& version) {
        Restart();
        auto& p = Start();
        EXPECT_EQ(Update(p, version)->Status(), EOperationStatus::Succeed);
        DownloadAll(p);
        return p;
    }
    // The requests for bundle files so far.
    int BundleRequests() const {
        int n = 0;
        for (const auto& t : server->Targets())
            if (t.find(".bundle") != std::string::npos) ++n;
        return n;
    }
    std::set<std::string> CachedFiles() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(PackageCache::FilesFolder("DefaultPackage")))
            out.insert(e.path().filename().string());
        return out;
    }
    static std::string HashOf(const PackageManifest& m, const std::string& bundle) {
        for (const auto& b : m.Bundles)
            if (b.Name == bundle) return b.Sha256;
        return {};
    }
};

TEST_F(ResourcePackageTest, ASignedManifestOfALowerReleaseUnderANewerVersionIsRefusedAndReleaseTwoStaysInForce) {
    Publish("200", "logic of release 2", TestSigningKey(), 2);
    ResourcePackage* p = &StartOn("200");
    // The server offers an older release, validly signed, under a newer version text.
    Publish("300", "logic of release 1", TestSigningKey(), 1);
    const int bundles = BundleRequests();
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "while running");
        if (restarted) {
            Restart();
            p = &Start();
        }
        log.Clear();
        auto version = p->UpdatePackageVersionAsync(true, 5);
        Wait(version);
        ASSERT_EQ(version->PackageVersion(), "300");
        auto op = Update(*p, version->PackageVersion());
        EXPECT_EQ(op->Status(), EOperationStatus::Failed);
        const std::string reason = "its release 1 is lower than release 2, which the package has accepted.";
        EXPECT_EQ(op->Error(), "Failed to update the package manifest: " + reason);
        EXPECT_TRUE(op->IsRollbackRefused());
        EXPECT_TRUE(log.Contains("The manifest from " + server->BaseUrl() +
                                 "/PC/DefaultPackage_300.json is refused: " + reason));
        ASSERT_NE(p->ActiveManifest(), nullptr);
        EXPECT_EQ(p->ActiveManifest()->Release, 2);
        EXPECT_EQ(p->ActiveManifest()->PackageVersion, "200");
        EXPECT_EQ(p->CreateResourceDownloader(4, 0)->TotalDownloadCount(), 0);
        EXPECT_EQ(BundleRequests(), bundles);
        EXPECT_FALSE(fs::exists(CachedManifest("300")));
        EXPECT_EQ(PackageCache::ReadText(PackageCache::VersionFile("DefaultPackage")).value_or(""), "200");
        EXPECT_EQ(GameLogic(), "logic of release 2");
    }
}

TEST_F(ResourcePackageTest, AManifestOfAnAcceptedReleaseWithOtherContentIsRefusedAndTheSameOneIsNot) {
    Publish("200", "logic of release 2", TestSigningKey(), 2);
    auto& p = StartOn("200");
    Publish("201", "other logic of release 2", TestSigningKey(), 2);
    auto op = Update(p, "201");
    EXPECT_EQ(op->Status(), EOperationStatus::Failed);
    EXPECT_NE(
        op->Error().find("it is another manifest of release 2, which the package has accepted with other content."),
        std::string::npos)
        << op->Error();
    EXPECT_TRUE(op->IsRollbackRefused());
    EXPECT_EQ(p.ActiveManifest()->PackageVersion, "200");
    // A higher release comes into force; the manifest of release 2 it replaced is still the same text.
    Publish("300", "logic of release 3", TestSigningKey(), 3);
    ASSERT_EQ(Update(p, "300")->Status(), EOperationStatus::Succeed);
    // Release 0 gives no release at all: below any accepted one, and without order among manifests of 0.
    Publish("400", "logic without a release", TestSigningKey(), 0);
    EXPECT_EQ(Update(p, "400")->Status(), EOperationStatus::Failed);
    EXPECT_EQ(p.ActiveManifest()->PackageVersion, "300");
}

TEST_F(ResourcePackageTest, TheHighestReleaseAcceptedHoldsAfterARestartThatStartsOnAnOlderSavedVersion) {
    Publish("200", "logic of release 2", TestSigningKey(), 2);
    auto& first = StartOn("200");
    // Release 5 comes into force without its version being saved: the next start is on version 200.
    Publish("500", "logic of release 5", TestSigningKey(), 5);
    ASSERT_EQ(Update(first, "500", false)->Status(), EOperationStatus::Succeed);
    EXPECT_EQ(PackageCache::ReadText(PackageCache::ReleaseFile("DefaultPackage")).value_or(""),
              "5 " + liftoff::host::Sha256::OfFile(ServerManifest("500").string()).value_or("") + "\n");
    Restart();
    auto& p = Start();
    ASSERT_EQ(p.ActiveManifest()->PackageVersion, "200");
    Publish("400", "logic of release 4", TestSigningKey(), 4);
    auto op = Update(p, "400");
    EXPECT_EQ(op->Status(), EOperationStatus::Failed);
    EXPECT_NE(op->Error().find("its release 4 is lower than release 5"), std::string::npos) << op->Error();
    // A manifest of a lower release saved in the cache is refused too (and then the server's copy).
    Publish("100", "logic of release 1", TestSigningKey(), 1);
    WriteText(CachedManifest("100"), *PackageCache::ReadText(ServerManifest("100").string()));
    WriteText(CachedManifest("100").string() + ".sig",
              *PackageCache::ReadText(ServerManifest("100").string() + ".sig"));
    log.Clear();
    EXPECT_EQ(Update(p, "100")->Status(), EOperationStatus::Failed);
    EXPECT_TRUE(Warned("The manifest saved in the cache at " + CachedManifest("100").string() +
                       " is refused: its release 1 is lower than release 5"));
    EXPECT_EQ(p.ActiveManifest()->PackageVersion, "200");
    // The version that was in force at release 5 comes back from the cache.
    ASSERT_EQ(Update(p, "500")->Status(), EOperationStatus::Succeed);
}

TEST_F(ResourcePackageTest, AtStartASavedManifestOfALowerReleaseThanTheShippedOneGivesWayToTheShippedOne) {
    Publish("200", "logic of release 2", TestSigningKey(), 2);
    StartOn("200");
    // The application is updated and ships release 3.
    BuildVersion("300", "shipped logic of release 3", true, 3);
    Restart();
    log.Clear();
    auto& p = Start();
    ASSERT_NE(p.ActiveManifest(), nullptr);
    EXPECT_EQ(p.ActiveManifest()->PackageVersion, "300");
    EXPECT_TRUE(Warned("is older than the one the application ships (release 3)"));
    EXPECT_EQ(GameLogic(), "shipped logic of release 3");
    EXPECT_EQ(Update(p, "200")->Status(), EOperationStatus::Failed);
}

TEST_F(ResourcePackageTest, AManifestAnswerLargerThanTheSettingIsRefusedAndOneAtTheSettingIsNot) {
    Publish("100", "logic 100");
    const auto size = static_cast<std::int64_t>(fs::file_size(ServerManifest("100")));
    const struct {
        const char* name;
        std::int64_t limit;
        bool accepted;
    } cases[] = {{"one byte over the setting", size - 1, false}, {"at the setting", size, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root / "persist");
        maxManifestBytes = c.limit;
        Restart();
        auto& p = Start();
        auto op = Update(p, "100");
        EXPECT_EQ(op->Status(), c.accepted ? EOperationStatus::Succeed : EOperationStatus::Failed) << op->Error();
        if (!c.accepted) {
            EXPECT_NE(op->Error().find("The answer is larger than the " + std::to_string(c.limit) + " bytes allowed."),
                      std::string::npos)
                << op->Error();
            EXPECT_EQ(p.ActiveManifest(), nullptr);
        }
    }
}

TEST_F(ResourcePackageTest, FilesOfEarlierVersionsAreRemovedOnceThePatchIsDoneAndNotWhileItRuns) {
    // The application ships version 1, whose files are downloaded like any other.
    WriteText(root / "input" / kGameLogic, "logic 1");
    PackageSpec shipped;
    shipped.Version = "1";
    shipped.Bundles = {{"dll", EBundleStorage::Plain, false, {kGameLogic}},
                       {"config", EBundleStorage::Plain, false, {"Assets/Bundle/Config"}}};
    const auto v1 = PackageBuilder::Build((root / "input").string(), shipped, (root / "server" / "PC").string(),
                                          (root / "streaming").string(), "");
    const auto v7 = Publish("7", "logic 7");  // before the start, which reads the keys Publish installs
    auto& p = Start();
    DownloadAll(p);
    ASSERT_EQ(Update(p, "7")->Status(), EOperationStatus::Succeed);
    DownloadAll(p);
    const std::set<std::string> before{HashOf(v1, "dll"), HashOf(v1, "config"), HashOf(v7, "dll")};
    ASSERT_EQ(CachedFiles(), before);
    const std::string stray = PackageCache::FilesFolder("DefaultPackage") + "/" + std::string(64, 'e');
    WriteText(stray, "a file no manifest lists");

    const auto v9 = Publish("9", "logic 9");
    ASSERT_EQ(Update(p, "9")->Status(), EOperationStatus::Succeed);
    // Mid-download (the new game logic held half-way), nothing is removed.
    liftoff::testing::ManualTransferClock transferClock;  // never moved: the held file never times out
    const std::string held = "/PC/" + v9.Bundles[0].FileName;
    server->SetFault(held, ContentServer::Fault::Stall, 0, 1);
    auto d = p.CreateResourceDownloader(4, 1, 60);
    ASSERT_EQ(d->TotalDownloadCount(), 1);
    d->BeginDownload();
    ASSERT_TRUE(liftoff::testing::StepUntil(*clock, [&] { return d->CurrentDownloadBytes() > 0; }));
    EXPECT_EQ(p.CreateResourceDownloader(4, 1, 60)->TotalDownloadCount(), 1);
    EXPECT_TRUE(fs::exists(stray));
    EXPECT_TRUE(CachedFiles().count(HashOf(v7, "dll")));
    server->ReleaseStalls();
    Wait(d);
    ASSERT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
    clock->Advance(1.0 / 60);
    Engine::Step();
    // Kept: what version 9 and the shipped version 1 list; gone: version 7's game logic and the stray file.
    EXPECT_EQ(CachedFiles(), (std::set<std::string>{HashOf(v1, "dll"), HashOf(v1, "config"), HashOf(v9, "dll")}));
    EXPECT_EQ(GameLogic(), "logic 9");
}

// Enough files that the cache folder is listed once instead of each file looked up.
TEST_F(ResourcePackageTest, AManifestOfThousandsOfFilesFindsFromOneListingWhatTheCacheHoldsWholeAndChecksItAtStart) {
    constexpr int kFiles = 5000;
    PackageManifest m;
    m.PackageName = "DefaultPackage";
    m.PackageVersion = "100";
    const fs::path files = PackageCache::FilesFolder("DefaultPackage");
    fs::create_directories(files);
    std::vector<std::string> hashes;
    for (int i = 0; i < kFiles; ++i) {
        const std::string content = "file " + std::to_string(i);
        ManifestBundle b;
        b.Name = "b" + std::to_string(i);
        b.FileName = b.Name + ".bundle";
        b.Sha256 = Sha256::Of({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
        b.Size = static_cast<std::int64_t>(content.size());
        b.Assets = {"Assets/Bundle/" + b.Name + ".txt"};
        // Every tenth file is not cached.
        if (i % 10 != 0) WriteText(files / b.Sha256, content);
        hashes.push_back(b.Sha256);
        m.Bundles.push_back(std::move(b));
    }
    m.Bundles.push_back(m.Bundles[1]);  // a second bundle of the same file counts once
    m.Bundles.back().Name = m.Bundles.back().FileName = "again";
    m.Bundles.back().Assets = {"Assets/Bundle/again.txt"};
    // Cached with the right size but other bytes: found by the check at start, removed and counted missing.
    WriteText(files / hashes[1], "file 9");
    WriteText(files / std::string(64, 'f'), "a file no manifest lists");
    const std::string text = m.ToJson();
    WriteText(CachedManifest("100"), text);
    WriteText(CachedManifest("100").string() + ".sig", TestSigningKey().SignatureFile(text));
    WriteText(PackageCache::VersionFile("DefaultPackage"), "100");

    auto& p = Start(liftoff::testing::TestVerifyKeys());
    ASSERT_NE(p.ActiveManifest(), nullptr);
    ASSERT_EQ(p.ActiveManifest()->PackageVersion, "100");
    EXPECT_FALSE(fs::exists(files / hashes[1]));
    fs::create_directories(files / hashes[0]);  // a folder by the name of a missing file is no file
    auto d = p.CreateResourceDownloader(4, 0);
    EXPECT_EQ(d->TotalDownloadCount(), kFiles / 10 + 1);
    EXPECT_TRUE(fs::exists(files / std::string(64, 'f')));  // not pruned: the patch is not done
}

TEST_F(ResourcePackageTest, APackageThatGoesWhileItsRequestsWaitRunsNothingOfThemAndEndsNeither) {
    Publish("100", "logic 100");
    liftoff::testing::ManualTransferClock transferClock;  // never moved: the held answers never time out
    // The version request waits for its answer; the manifest update, its manifest come, for the signature.
    const std::string version = "/PC/DefaultPackage.version";
    const std::string signature = "/PC/DefaultPackage_100.json.sig";
    const struct {
        const char* name;
        bool resetService;  // else the package alone is destroyed, and the answers come afterwards
    } cases[] = {{"the package destroyed", false}, {"the service reset", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        server->ClearFaults();
        server->SetFault(version, ContentServer::Fault::Stall);
        server->SetFault(signature, ContentServer::Fault::Stall);
        std::unique_ptr<ResourcePackage> alone;
        ResourcePackage* p = nullptr;
        if (c.resetService) {
            p = &Start();
        } else {
            alone = std::make_unique<ResourcePackage>("DefaultPackage");
            HostPlayModeParameters params;
            params.DefaultHostServer = server->BaseUrl() + "/PC";
            auto init = alone->InitializeAsync(params);
            Wait(init);
            ASSERT_EQ(init->Status(), EOperationStatus::Succeed) << init->Error();
            p = alone.get();
        }
        const int versions = server->RequestCount(version);
        const int signatures = server->RequestCount(signature);
        auto v = p->UpdatePackageVersionAsync(false, 60);
        auto m = p->UpdatePackageManifestAsync("100", true, 60);
        ASSERT_TRUE(liftoff::testing::StepUntil(*clock, [&] {
            return server->RequestCount(version) > versions && server->RequestCount(signature) > signatures;
        }));
        log.Clear();
        if (c.resetService) AssetPackageService::ResetForTests();
        else alone.reset();
        server->ReleaseStalls();
        ASSERT_TRUE(liftoff::testing::StepUntil(*clock, [] { return HttpClient::Pending() == 0; }));
        for (int i = 0; i < 3; ++i) {
            clock->Advance(1.0 / 60);
            Engine::Step();
        }
        EXPECT_FALSE(v->IsDone());
        EXPECT_FALSE(m->IsDone());
        EXPECT_EQ(log.All(), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(CachedManifest("100")));
    }
}

TEST_F(ResourcePackageTest, OfflineOnAFolderThatCannotBeWrittenRunsFromWhatShipsAndTheCacheHoldsAndWritesNothing) {
    if (::geteuid() == 0) GTEST_SKIP() << "the write bit binds no root process; run this test as another user";
    BuildVersion("1", "shipped logic", true);
    Publish("100", "logic 100");
    const fs::path user = root / "persist";
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec;
    const struct {
        const char* name;
        bool cached;  // whether a host run saved version 100 in the cache first
        const char* logic;
    } cases[] = {{"an empty folder", false, "shipped logic"}, {"a folder holding version 100", true, "logic 100"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(user);
        fs::create_directories(user);
        if (c.cached) StartOn("100");
        for (const auto& e : fs::recursive_directory_iterator(user))
            if (e.is_directory()) fs::permissions(e.path(), readOnly);
        fs::permissions(user, readOnly);
        std::vector<std::string> listing;
        for (const auto& e : fs::recursive_directory_iterator(user)) listing.push_back(e.path().string());

        Restart();
        log.Clear();
        auto& p = AssetPackageService::CreatePackage("DefaultPackage");
        AssetPackageService::SetDefaultPackage(p);
        auto init = p.InitializeAsync(OfflinePlayModeParameters());
        Wait(init);
        ASSERT_EQ(init->Status(), EOperationStatus::Succeed) << init->Error();
        EXPECT_TRUE(p.IsReadOnly());
        EXPECT_TRUE(Warned("Permission denied"));
        EXPECT_TRUE(Warned("writes nothing"));
        EXPECT_EQ(GameLogic(), c.logic);
        auto again = p.UpdatePackageManifestAsync(p.ActiveManifest()->PackageVersion, true, 5);
        Wait(again);
        EXPECT_EQ(again->Status(), EOperationStatus::Succeed);
        std::vector<std::string> after;
        for (const auto& e : fs::recursive_directory_iterator(user)) after.push_back(e.path().string());
        EXPECT_EQ(after, listing);

        // Host mode needs the cache: it fails with the real reason.
        Restart();
        auto failed = InitializeBare();
        EXPECT_EQ(failed->Status(), EOperationStatus::Failed);
        EXPECT_NE(failed->Error().find("Permission denied"), std::string::npos) << failed->Error();
        for (const auto& e : fs::recursive_directory_iterator(user))
            if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_all);
        fs::permissions(user, fs::perms::owner_all);
    }
}

}  // namespace
