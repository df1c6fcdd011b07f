// A client killed with SIGKILL in the middle of a download, and the next start that has to recover
// from whatever the kill left in the per-user cache. The downloading client is this test program run
// again as a separate process (support/ChildProcess), so that it can be killed like a real one.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/assets/AssetPackageService.h"
#include "host/crypto/ContentHash.h"
#include "host/assets/PackageBuilder.h"
#include "host/assets/PackageCache.h"
#include "host/assets/TextAsset.h"
#include "host/runtime/Application.h"
#include "host/runtime/BuiltinFiles.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"
#include "support/ChildProcess.h"
#include "support/ContentServer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestSigning.h"
#include "support/TransferWait.h"

namespace fs = std::filesystem;
using namespace liftoff::host;
using liftoff::testing::ContentServer;

namespace {

constexpr const char* kRootVariable = "LIFTOFF_CRASH_CHILD_ROOT";
constexpr const char* kServerVariable = "LIFTOFF_CRASH_CHILD_SERVER";
constexpr const char* kChildTest = "CrashRecoveryChild.DISABLED_DownloadsUntilKilled";
constexpr const char* kPackage = "DefaultPackage";
constexpr int kFileCount = 6;
// The last two files in download order stall half-way, so the child is killed with both in flight.
constexpr int kStalledFrom = 4;

// The folders of one client, the same for the killed run and the next one.
void UseFolders(const fs::path& root) {
    Application::ResetForTests();
    Application::SetDataPath((root / "data").string());
    Application::SetPersistentDataPath((root / "persist").string());
    Application::SetStreamingAssetsPath((root / "streaming").string());
}

// A fresh engine and service on `clock`, as at the start of a client.
void StartClient(const fs::path& root, const std::shared_ptr<ManualClock>& clock) {
    AssetPackageService::ResetForTests();
    UseFolders(root);
    Engine::Reset(clock);
    AssetPackageService::Initialize();
    BuiltinFiles::Initialize();
}

ResourcePackage& InitializeHostPackage(const std::string& base, ManualClock& clock) {
    auto& p = AssetPackageService::CreatePackage(kPackage);
    AssetPackageService::SetDefaultPackage(p);
    HostPlayModeParameters params;
    params.DefaultHostServer = base;
    params.FallbackHostServer = base;
    auto init = p.InitializeAsync(params);
    EXPECT_TRUE(liftoff::testing::StepUntilDone(init, clock));
    EXPECT_EQ(init->Status(), EOperationStatus::Succeed) << init->Error();
    return p;
}

std::int64_t SizeOf(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? -1 : static_cast<std::int64_t>(n);
}

// The downloading client. Skipped unless the parent below started this program to act as it.
TEST(CrashRecoveryChild, DISABLED_DownloadsUntilKilled) {
    const char* root = std::getenv(kRootVariable);
    const char* base = std::getenv(kServerVariable);
    if (root == nullptr || base == nullptr) GTEST_SKIP() << "only runs as the child of CrashRecovery";
    // Never outlive the test that waits for the kill, whatever happens to it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto clock = std::make_shared<ManualClock>();
    StartClient(root, clock);
    auto& p = InitializeHostPackage(base, *clock);
    auto v = p.UpdatePackageVersionAsync(true, 5);
    ASSERT_TRUE(liftoff::testing::StepUntilDone(v, *clock));
    ASSERT_EQ(v->Status(), EOperationStatus::Succeed) << v->Error();
    auto m = p.UpdatePackageManifestAsync(v->PackageVersion(), true, 5);
    ASSERT_TRUE(liftoff::testing::StepUntilDone(m, *clock));
    ASSERT_EQ(m->Status(), EOperationStatus::Succeed) << m->Error();
    // A time-out far beyond the test's life: the stalled files stay in flight until the kill.
    auto d = p.CreateResourceDownloader(3, 0, 600);
    d->BeginDownload();
    liftoff::testing::StepUntilDone(d, *clock);
    ADD_FAILURE() << "the download was not killed; it ended with status " << static_cast<int>(d->Status()) << ": "
                  << d->Error();
}

class CrashRecovery : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "input");
        UseFolders(root);
        Engine::Reset(clock);
        AssetPackageService::ResetForTests();
    }
    void TearDown() override {
        AssetPackageService::ResetForTests();
        server.reset();
        Engine::Reset();
        Application::ResetForTests();
    }

    // Six files of a few hundred KB, one per bundle, stored plain, on the server below /PC.
    void BuildPackage() {
        PackageSpec spec;
        spec.PackageName = kPackage;
        spec.Version = "100";
        std::mt19937 rng(7);
        fs::create_directories(root / "input" / "Assets/Bundle/Data");
        for (int i = 0; i < kFileCount; ++i) {
            const std::string location = "Assets/Bundle/Data/file" + std::to_string(i) + ".bin";
            std::vector<std::uint8_t> bytes(static_cast<std::size_t>(200000 + 37000 * i));
            for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
            std::ofstream(root / "input" / location, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            locations.push_back(location);
            contents.push_back(std::move(bytes));
            spec.Bundles.push_back({"data" + std::to_string(i), EBundleStorage::Plain, false, {location}});
        }
        manifest = PackageBuilder::Build((root / "input").string(), spec, (root / "server" / "PC").string(),
                                         (root / "streaming").string(), (root / "data" / "Resources").string());
        liftoff::testing::SignForTests((root / "server" / "PC").string(), manifest);
        ASSERT_EQ(manifest.Bundles.size(), static_cast<std::size_t>(kFileCount));
        server = std::make_unique<ContentServer>((root / "server").string());
    }

    fs::path FilesFolder() const { return root / "persist" / "Packages" / kPackage / "Files"; }
    fs::path TempFolder() const { return root / "persist" / "Packages" / kPackage / "Temp"; }
    fs::path Cached(int i) const { return FilesFolder() / manifest.Bundles[static_cast<std::size_t>(i)].Sha256; }
    fs::path Partial(int i) const {
        return TempFolder() / (manifest.Bundles[static_cast<std::size_t>(i)].Sha256 + ".part");
    }

    // The state the kill is meant to hit: the files before the stalled ones cached, each stalled one
    // partly on disk.
    bool MidDownload() const {
        for (int i = 0; i < kFileCount; ++i) {
            const std::int64_t have = SizeOf(i < kStalledFrom ? Cached(i) : Partial(i));
            if (i < kStalledFrom ? have != manifest.Bundles[static_cast<std::size_t>(i)].Size : have <= 0) return false;
        }
        return true;
    }

    liftoff::testing::TempFolder temp;
    const fs::path root = temp.Root();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<ContentServer> server;
    PackageManifest manifest;
    std::vector<std::string> locations;
    std::vector<std::vector<std::uint8_t>> contents;
    liftoff::testing::LogCapture log;
};

TEST_F(CrashRecovery, NextRunAfterADownloadKilledPartWayCompletesWithEveryCachedFileVerifying) {
    BuildPackage();
    const std::string base = server->BaseUrl() + "/PC";
    for (int i = kStalledFrom; i < kFileCount; ++i)
        server->SetFault("/PC/" + manifest.Bundles[static_cast<std::size_t>(i)].FileName, ContentServer::Fault::Stall,
                         0, 1);

    // The first run: killed once some files are cached and the stalled ones are partly on disk.
    liftoff::testing::ChildProcess child(
        kChildTest, {std::string(kRootVariable) + "=" + root.string(), std::string(kServerVariable) + "=" + base},
        root / "child.log");
    ASSERT_TRUE(child.Started()) << "the child could not be started";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool reached = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (MidDownload()) {
            reached = true;
            break;
        }
        ASSERT_FALSE(child.Ended()) << "the child ended on its own:\n" << child.Output();
        std::this_thread::yield();
    }
    ASSERT_TRUE(reached) << "the child never got part-way:\n" << child.Output();
    const int status = child.Kill(SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << child.Output();

    // What the kill left: only whole, verified files in the cache, the stalled ones as partial files.
    std::vector<std::int64_t> partial(kFileCount, 0);
    for (int i = kStalledFrom; i < kFileCount; ++i) {
        partial[static_cast<std::size_t>(i)] = SizeOf(Partial(i));
        EXPECT_GT(partial[static_cast<std::size_t>(i)], 0);
        EXPECT_LT(partial[static_cast<std::size_t>(i)], manifest.Bundles[static_cast<std::size_t>(i)].Size);
        EXPECT_FALSE(fs::exists(Cached(i)));
    }
    for (const auto& e : fs::directory_iterator(FilesFolder()))
        EXPECT_EQ(Sha256::OfFile(e.path().string()).value_or(""), e.path().filename().string());
    server->ClearFaults();

    // The next run: a fresh engine and service on the same per-user folder. It starts on the version
    // saved by the killed run, checks the cache, and fetches only what is missing.
    StartClient(root, clock);
    auto& p = InitializeHostPackage(base, *clock);
    ASSERT_NE(p.ActiveManifest(), nullptr);
    EXPECT_EQ(p.ActiveManifest()->PackageVersion, "100");
    // No retries: each missing file must come in one attempt, the partial ones by resuming.
    auto d = p.CreateResourceDownloader(3, 0, 5);
    std::int64_t missingBytes = 0;
    for (int i = kStalledFrom; i < kFileCount; ++i) missingBytes += manifest.Bundles[static_cast<std::size_t>(i)].Size;
    // The partial files count as missing, with all their bytes.
    EXPECT_EQ(d->TotalDownloadCount(), kFileCount - kStalledFrom);
    EXPECT_EQ(d->TotalDownloadBytes(), missingBytes);
    std::vector<std::string> errors;
    d->OnDownloadErrorCallback = [&](const std::string& file, const std::string& error) {
        errors.push_back(file + ": " + error);
    };
    const std::size_t requestsBefore = server->Targets().size();
    d->BeginDownload();
    ASSERT_TRUE(liftoff::testing::StepUntilDone(d, *clock));
    ASSERT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
    EXPECT_EQ(errors, std::vector<std::string>{});

    // Each partial file was resumed from the bytes the killed run had written.
    const auto targets = server->Targets();
    const auto ranges = server->RangeHeaders();
    for (int i = kStalledFrom; i < kFileCount; ++i) {
        const std::string target = "/PC/" + manifest.Bundles[static_cast<std::size_t>(i)].FileName;
        std::vector<std::string> asked;
        for (std::size_t r = requestsBefore; r < targets.size(); ++r)
            if (targets[r] == target) asked.push_back(ranges[r]);
        EXPECT_EQ(asked,
                  std::vector<std::string>{"bytes=" + std::to_string(partial[static_cast<std::size_t>(i)]) + "-"})
            << target;
    }
    for (std::size_t r = requestsBefore; r < targets.size(); ++r)
        for (int i = 0; i < kStalledFrom; ++i)
            EXPECT_NE(targets[r], "/PC/" + manifest.Bundles[static_cast<std::size_t>(i)].FileName);

    // Every file of the manifest is in the cache with its size and hash, and nothing partial is left.
    for (const auto& b : manifest.Bundles) {
        const fs::path path = FilesFolder() / b.Sha256;
        EXPECT_EQ(SizeOf(path), b.Size) << b.FileName;
        EXPECT_EQ(Sha256::OfFile(path.string()).value_or(""), b.Sha256) << b.FileName;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(FilesFolder()), fs::directory_iterator()), kFileCount);
    for (const auto& e : fs::directory_iterator(TempFolder())) ADD_FAILURE() << "left in Temp: " << e.path();
    EXPECT_EQ(p.CreateResourceDownloader(3, 0, 5)->TotalDownloadCount(), 0);

    // A resumed file reads back as the asset that was packed.
    auto h = AssetPackageService::LoadAssetAsync<TextAsset>(locations.back());
    ASSERT_TRUE(liftoff::testing::StepUntilDone(h, *clock));
    auto text = h->GetAssetObject<TextAsset>();
    ASSERT_TRUE(text) << h->Error();
    EXPECT_EQ(text->bytes(), contents.back());
}

}  // namespace
