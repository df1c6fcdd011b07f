#include "host/assets/AssetPackageService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "host/assets/BundleProtection.h"
#include "host/crypto/ContentHash.h"
#include "host/assets/PackageBuilder.h"
#include "host/assets/PackageCache.h"
#include "host/core/Errors.h"
#include "host/runtime/Application.h"
#include "host/runtime/BuiltinFiles.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"
#include "support/ContentServer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestSigning.h"
#include "support/TransferWait.h"

namespace fs = std::filesystem;
using namespace liftoff::host;
using liftoff::testing::ContentServer;

namespace {

// A stream that un-scrambles what it reads, as the game's hook does.
class XorStream : public FileStream {
public:
    using FileStream::FileStream;
    int Read(std::span<std::uint8_t> array, int offset, int count) override {
        const int n = FileStream::Read(array, offset, count);
        for (int i = 0; i < n; ++i) array[static_cast<std::size_t>(offset + i)] ^= kBundleScrambleKey;
        return n;
    }
};

class TestDecryption : public IBundleDecryption {
public:
    std::uint64_t LoadFromFileOffset(const BundleFileInfo&) override { return kBundleHeaderLength; }
    std::vector<std::uint8_t> LoadFromMemory(const BundleFileInfo&) override { throw NotImplementedException(); }
    std::unique_ptr<FileStream> LoadFromStream(const BundleFileInfo& info) override {
        ++streams;
        return std::make_unique<XorStream>(info.FilePath, FileMode::Open, FileAccess::Read, FileShare::Read);
    }
    std::uint32_t GetManagedReadBufferSize() override { return 1024; }
    int streams = 0;
};

class TestQuery : public IBuiltinFileQuery {
public:
    explicit TestQuery(std::vector<std::string> names) : names_(std::move(names)) {}
    bool QueryStreamingAssets(const std::string& fileName) override {
        return std::find(names_.begin(), names_.end(), fileName) != names_.end();
    }

private:
    std::vector<std::string> names_;
};

std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng());
    return v;
}

void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class AssetPackageServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "input");
        Application::ResetForTests();
        Application::SetDataPath((root / "data").string());
        Application::SetPersistentDataPath((root / "persist").string());
        Application::SetStreamingAssetsPath((root / "streaming").string());
        Engine::Reset(clock);
        AssetPackageService::ResetForTests();
        AssetPackageService::Initialize();
        BuiltinFiles::Initialize();
        // Three asset files in three bundles stored in three ways, and one in memory way.
        assets = {{"Assets/Bundle/DLL/HotUpdate.dll", RandomBytes(70000, 1)},
                  {"Assets/Bundle/DLL/mscorlib.dll", RandomBytes(5000, 2)},
                  {"Assets/Bundle/Config/a.txt", {'h', 'i'}},
                  {"Assets/Bundle/Mem/m.bin", RandomBytes(100, 3)}};
        for (const auto& [loc, bytes] : assets) WriteBytes(root / "input" / loc, bytes);
        spec.Version = "100";
        spec.Bundles = {{"dll", EBundleStorage::Stream, false, {"Assets/Bundle/DLL/HotUpdate.dll"}},
                        {"core", EBundleStorage::Header, false, {"Assets/Bundle/DLL/mscorlib.dll"}},
                        {"config", EBundleStorage::Plain, false, {"Assets/Bundle/Config"}},
                        {"mem", EBundleStorage::Memory, false, {"Assets/Bundle/Mem"}}};
    }
    void TearDown() override {
        AssetPackageService::ResetForTests();
        PackageCache::SetFreeSpaceProbe({});
        server.reset();
        Engine::Reset();
        Application::ResetForTests();
    }

    // Builds the version into server/PC/<version> and starts the server (once).
    PackageManifest Build(const std::string& version = "100") {
        spec.Version = version;
        auto m = PackageBuilder::Build((root / "input").string(), spec, (root / "server" / "PC").string(),
                                       (root / "streaming").string(), (root / "data" / "Resources").string());
        liftoff::testing::SignForTests((root / "server" / "PC").string(), m);
        if (!server) server = std::make_unique<ContentServer>((root / "server").string());
        return m;
    }
    std::string Base() const { return server->BaseUrl() + "/PC"; }

    // Steps frames until `op` has ended, waiting for the transfers in between (real I/O).
    template <typename Op>
    void Wait(const std::shared_ptr<Op>& op, const std::function<void()>& idle = {}) {
        ASSERT_TRUE(liftoff::testing::StepUntilDone(op, *clock, idle));
    }

    ResourcePackage& HostPackage(std::shared_ptr<IBuiltinFileQuery> query = nullptr, std::string fallback = {}) {
        auto& p = AssetPackageService::CreatePackage("DefaultPackage");
        AssetPackageService::SetDefaultPackage(p);
        HostPlayModeParameters params;
        params.DecryptionServices = decryption;
        params.BuildinQueryServices = std::move(query);
        params.DefaultHostServer = Base();
        params.FallbackHostServer = fallback.empty() ? Base() : fallback;
        auto init = p.InitializeAsync(params);
        Wait(init);
        EXPECT_EQ(init->Status(), EOperationStatus::Succeed) << init->Error();
        return p;
    }

    void UpdateTo(ResourcePackage& p, const std::string& version) {
        auto v = p.UpdatePackageVersionAsync(true, 5);
        Wait(v);
        ASSERT_EQ(v->Status(), EOperationStatus::Succeed) << v->Error();
        ASSERT_EQ(v->PackageVersion(), version);
        auto m = p.UpdatePackageManifestAsync(v->PackageVersion(), true, 5);
        Wait(m);
        ASSERT_EQ(m->Status(), EOperationStatus::Succeed) << m->Error();
    }

    std::vector<std::uint8_t> LoadBytes(const std::string& location) {
        auto h = AssetPackageService::LoadAssetAsync<TextAsset>(location);
        Wait(h);
        auto t = h->GetAssetObject<TextAsset>();
        EXPECT_TRUE(t) << h->Error();
        return t ? t->bytes() : std::vector<std::uint8_t>{};
    }

    // Every file in the cache's Files folder verifies against its name.
    void ExpectCacheVerifies() {
        const fs::path files = PackageCache::FilesFolder("DefaultPackage");
        if (!fs::exists(files)) return;
        for (const auto& e : fs::directory_iterator(files)) {
            auto h = Sha256::OfFile(e.path().string());
            ASSERT_TRUE(h);
            EXPECT_EQ(*h, e.path().filename().string());
        }
    }
    int CachedCount() {
        const fs::path files = PackageCache::FilesFolder("DefaultPackage");
        if (!fs::exists(files)) return 0;
        return static_cast<int>(std::distance(fs::directory_iterator(files), fs::directory_iterator()));
    }

    liftoff::testing::TempFolder temp;
    const fs::path root = temp.Root();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<TestDecryption> decryption = std::make_shared<TestDecryption>();
    std::unique_ptr<ContentServer> server;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> assets;
    PackageSpec spec;
    liftoff::testing::LogCapture log;
};

TEST_F(AssetPackageServiceTest, HostModeDownloadsTheUpdateAndLoadsAssetsOfEveryStorageWay) {
    const auto manifest = Build();
    auto& p = HostPackage();
    UpdateTo(p, "100");
    auto d = AssetPackageService::CreateResourceDownloader(10, 3);
    EXPECT_EQ(d->TotalDownloadCount(), 4);
    std::int64_t bytes = 0;
    for (const auto& b : manifest.Bundles) bytes += b.Size;
    EXPECT_EQ(d->TotalDownloadBytes(), bytes);
    std::vector<std::array<std::int64_t, 4>> progress;
    d->OnDownloadProgressCallback = [&](std::int32_t tc, std::int32_t cc, std::int64_t tb, std::int64_t cb) {
        progress.push_back({tc, cc, tb, cb});
    };
    d->BeginDownload();
    Wait(d);
    ASSERT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), (std::array<std::int64_t, 4>{4, 4, bytes, bytes}));
    ExpectCacheVerifies();
    EXPECT_EQ(CachedCount(), 4);

    EXPECT_EQ(LoadBytes("Assets/Bundle/DLL/HotUpdate.dll"), assets[0].second);
    EXPECT_EQ(decryption->streams, 1);
    EXPECT_EQ(LoadBytes("Assets/Bundle/DLL/mscorlib.dll"), assets[1].second);
    EXPECT_EQ(LoadBytes("Assets/Bundle/Config/a.txt"), assets[2].second);
    // The memory way is not supported by the hook, so that load fails.
    auto mem = AssetPackageService::LoadAssetAsync<TextAsset>("Assets/Bundle/Mem/m.bin");
    Wait(mem);
    EXPECT_EQ(mem->Status(), EOperationStatus::Failed);
    EXPECT_EQ(mem->GetAssetObject<TextAsset>(), nullptr);

    // Nothing is left to download afterwards.
    EXPECT_EQ(AssetPackageService::CreateResourceDownloader(10, 3)->TotalDownloadCount(), 0);
}

TEST_F(AssetPackageServiceTest, CompletionCallbackRunsAtOnceWhenTheLoadHasEnded) {
    Build();
    auto& p = HostPackage();
    UpdateTo(p, "100");
    auto d = p.CreateResourceDownloader(10, 0);
    d->BeginDownload();
    Wait(d);
    auto h = p.LoadAssetAsync<TextAsset>("Assets/Bundle/Config/a.txt");
    int calls = 0;
    h->AddCompleted([&](AssetHandle&) { ++calls; });
    EXPECT_EQ(calls, 0);
    Wait(h);
    EXPECT_EQ(calls, 1);
    h->AddCompleted([&](AssetHandle& same) {
        ++calls;
        EXPECT_EQ(&same, h.get());
    });
    EXPECT_EQ(calls, 2);
    h->Release();
    EXPECT_EQ(h->GetAssetObject<TextAsset>(), nullptr);
    auto missing = p.LoadAssetAsync<TextAsset>("Assets/Nope.txt");
    Wait(missing);
    EXPECT_EQ(missing->Status(), EOperationStatus::Failed);
    EXPECT_FALSE(missing->Error().empty());
}

TEST_F(AssetPackageServiceTest, ShippedBundlesAreNeverDownloaded) {
    spec.Bundles[2].Builtin = true;
    const auto manifest = Build();
    std::string shipped = manifest.Bundles[2].FileName;
    auto& p = HostPackage(std::make_shared<TestQuery>(std::vector<std::string>{shipped}));
    UpdateTo(p, "100");
    auto d = p.CreateResourceDownloader(10, 0);
    EXPECT_EQ(d->TotalDownloadCount(), 3);
    d->BeginDownload();
    Wait(d);
    EXPECT_EQ(d->Status(), EOperationStatus::Succeed);
    EXPECT_EQ(server->RequestCount("/PC/" + shipped), 0);
    EXPECT_EQ(LoadBytes("Assets/Bundle/Config/a.txt"), assets[2].second);
}

struct FaultCase {
    const char* name;
    ContentServer::Fault fault;
    int status;
    const char* cause;  // part of the error text that each attempt logs
};

TEST_F(AssetPackageServiceTest, EveryServerFaultFailsTheDownloadAndLeavesTheCacheValid) {
    const auto manifest = Build();
    const FaultCase cases[] = {{"error status", ContentServer::Fault::ErrorStatus, 503, "status 503"},
                               {"not found", ContentServer::Fault::ErrorStatus, 404, "status 404"},
                               {"stall", ContentServer::Fault::Stall, 0, "stalled for more than 1 seconds"},
                               {"dropped connection", ContentServer::Fault::DropMidBody, 0, "partial file"},
                               {"truncated body", ContentServer::Fault::Truncate, 0, "bytes instead of"},
                               {"altered bytes", ContentServer::Fault::Alter, 0, "does not match its SHA-256"}};
    liftoff::testing::ManualTransferClock transferClock;
    auto& p = HostPackage();
    UpdateTo(p, "100");
    // Everything but the file under test is cached, so that each case downloads that file alone.
    auto all = p.CreateResourceDownloader(4, 0, 1);
    all->BeginDownload();
    Wait(all);
    ASSERT_EQ(all->Status(), EOperationStatus::Succeed) << all->Error();
    fs::remove(PackageCache::FilesFolder("DefaultPackage") + "/" + manifest.Bundles[0].Sha256);
    const std::string target = "/PC/" + manifest.Bundles[0].FileName;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->ClearFaults();
        server->SetFault(target, c.fault, c.status);
        auto d = p.CreateResourceDownloader(4, 1, 1);
        ASSERT_EQ(d->TotalDownloadCount(), 1);
        std::vector<std::pair<std::string, std::string>> errors;
        d->OnDownloadErrorCallback = [&](const std::string& f, const std::string& e) { errors.emplace_back(f, e); };
        const int before = server->RequestCount(target);
        log.Clear();
        d->BeginDownload();
        // A stalled transfer ends once its time-out has passed on the transfer clock.
        Wait(d, [&] {
            if (c.fault == ContentServer::Fault::Stall) transferClock.Advance(1);
        });
        EXPECT_EQ(d->Status(), EOperationStatus::Failed);
        EXPECT_FALSE(d->Error().empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].first, manifest.Bundles[0].FileName);
        EXPECT_NE(errors[0].second.find(manifest.Bundles[0].FileName), std::string::npos);
        EXPECT_EQ(server->RequestCount(target) - before, 2);  // one try and one retry
        // Each attempt leaves a warning and the given-up file an error, all with the cause.
        const auto warnings = log.Messages(LogType::Warning);
        const auto failures = log.Messages(LogType::Error);
        ASSERT_EQ(warnings.size(), 2u);
        ASSERT_EQ(failures, std::vector<std::string>{errors[0].second});
        for (const auto& line : {warnings[0], warnings[1], failures[0]}) {
            EXPECT_NE(line.find(manifest.Bundles[0].FileName), std::string::npos) << line;
            EXPECT_NE(line.find(c.cause), std::string::npos) << line;
        }
        EXPECT_FALSE(fs::exists(PackageCache::FilesFolder("DefaultPackage") + "/" + manifest.Bundles[0].Sha256));
        ExpectCacheVerifies();
    }
    server->ClearFaults();
    auto d = p.CreateResourceDownloader(4, 1, 5);
    EXPECT_EQ(d->TotalDownloadCount(), 1);
    d->BeginDownload();
    Wait(d);
    EXPECT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
    ExpectCacheVerifies();
    EXPECT_EQ(LoadBytes("Assets/Bundle/DLL/HotUpdate.dll"), assets[0].second);
}

TEST_F(AssetPackageServiceTest, GivingUpOnOneFileCancelsTheTransfersInFlightAndEndsInTheStepOfItsOneError) {
    const auto manifest = Build();
    liftoff::testing::ManualTransferClock transferClock;  // never moved: the held file never times out
    auto& p = HostPackage();
    UpdateTo(p, "100");
    const auto& held = manifest.Bundles[0];
    const auto& missing = manifest.Bundles[1];
    server->SetFault("/PC/" + held.FileName, ContentServer::Fault::Stall);
    server->SetFault("/PC/" + missing.FileName, ContentServer::Fault::ErrorStatus, 404);
    auto d = p.CreateResourceDownloader(4, 1, 60);
    std::vector<std::string> errors;
    d->OnDownloadErrorCallback = [&](const std::string& f, const std::string&) { errors.push_back(f); };
    d->BeginDownload();
    ASSERT_TRUE(liftoff::testing::StepUntil(
        *clock, [&] { return !errors.empty(); }, {}, std::chrono::seconds(5)));
    EXPECT_TRUE(d->IsDone());  // the error and the end come in the same frame step
    EXPECT_EQ(d->Status(), EOperationStatus::Failed);
    EXPECT_EQ(errors, std::vector<std::string>{missing.FileName});
    // The held answer goes on sending once released; the cancelled transfer reports nothing.
    server->ReleaseStalls();
    ASSERT_TRUE(liftoff::testing::StepUntil(*clock, [] { return HttpClient::Pending() == 0; }));
    for (int i = 0; i < 10; ++i) {
        clock->Advance(1.0 / 60);
        Engine::Step();
    }
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(log.Messages(LogType::Error).size(), 1u);
    ExpectCacheVerifies();
}

TEST_F(AssetPackageServiceTest, RangeAnswerThatDoesNotContinueThePartialFileDropsItAndTheRetryFetchesTheWholeFile) {
    const auto manifest = Build();
    auto& p = HostPackage();
    UpdateTo(p, "100");
    const auto& file = manifest.Bundles[0];
    const std::string target = "/PC/" + file.FileName;
    std::ifstream in(root / "server" / "PC" / file.FileName, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        const char* name;
        ContentServer::Fault fault;
    } cases[] = {{"206 from another start", ContentServer::Fault::WrongRange},
                 {"206 longer than the file", ContentServer::Fault::LongRange}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(PackageCache::FilesFolder("DefaultPackage"));
        fs::create_directories(PackageCache::TempFolder("DefaultPackage"));
        std::ofstream(PackageCache::TempFolder("DefaultPackage") + "/" + file.Sha256 + ".part", std::ios::binary)
            << whole.substr(0, whole.size() / 2);
        server->ClearFaults();
        server->SetFault(target, c.fault);
        const int before = server->RequestCount(target);
        auto d = p.CreateResourceDownloader(1, 1, 5);
        d->BeginDownload();
        Wait(d);
        ASSERT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
        EXPECT_EQ(server->RequestCount(target) - before, 2);  // the refused range, then the whole file
        const auto ranges = server->RangeHeaders();
        EXPECT_NE(std::find(ranges.begin(), ranges.end(), "bytes=" + std::to_string(whole.size() / 2) + "-"),
                  ranges.end());
        ExpectCacheVerifies();
        EXPECT_EQ(CachedCount(), 4);
    }
}

TEST_F(AssetPackageServiceTest, StalledDownloadEndsWhenItsTimeOutHasPassedSinceTheLastByteAndNotBefore) {
    const auto manifest = Build();
    liftoff::testing::ManualTransferClock transferClock;
    auto& p = HostPackage();
    UpdateTo(p, "100");
    const auto& stalled = manifest.Bundles[0];
    server->SetFault("/PC/" + stalled.FileName, ContentServer::Fault::Stall);
    auto d = p.CreateResourceDownloader(4, 0, 5);
    d->BeginDownload();
    // The other files arrive and half of the stalled one, then nothing more.
    const std::int64_t expected = d->TotalDownloadBytes() - stalled.Size + stalled.Size / 2;
    ASSERT_TRUE(liftoff::testing::StepUntil(
        *clock, [&] { return d->CurrentDownloadCount() == 3 && d->CurrentDownloadBytes() == expected; }));
    transferClock.Advance(4.999);
    clock->Advance(1.0 / 60);
    Engine::Step();
    EXPECT_FALSE(d->IsDone());
    transferClock.Advance(0.001);
    clock->Advance(1.0 / 60);
    Engine::Step();
    ASSERT_TRUE(d->IsDone());
    EXPECT_EQ(d->Status(), EOperationStatus::Failed);
    EXPECT_NE(d->Error().find("The transfer stalled for more than 5 seconds."), std::string::npos) << d->Error();
}

TEST_F(AssetPackageServiceTest, TooLittleFreeDiskSpaceFailsBeforeAnyTransfer) {
    Build();
    auto& p = HostPackage();
    UpdateTo(p, "100");
    PackageCache::SetFreeSpaceProbe([](const std::string&) -> std::int64_t { return 10; });
    auto d = p.CreateResourceDownloader(10, 3);
    std::string error;
    d->OnDownloadErrorCallback = [&](const std::string&, const std::string& e) { error = e; };
    const int before = server->RequestCount();
    d->BeginDownload();
    Wait(d);
    EXPECT_EQ(d->Status(), EOperationStatus::Failed);
    EXPECT_NE(error.find("free disk space"), std::string::npos) << error;
    EXPECT_EQ(server->RequestCount(), before);
    EXPECT_EQ(CachedCount(), 0);
}

TEST_F(AssetPackageServiceTest, CachedFileThatNoLongerVerifiesIsDownloadedAgainOnTheNextStart) {
    const auto manifest = Build();
    {
        auto& p = HostPackage();
        UpdateTo(p, "100");
        auto d = p.CreateResourceDownloader(10, 0);
        d->BeginDownload();
        Wait(d);
        ASSERT_EQ(d->Status(), EOperationStatus::Succeed);
    }
    // Same size, other bytes.
    const std::string path = PackageCache::FilesFolder("DefaultPackage") + "/" + manifest.Bundles[1].Sha256;
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(40);
        f.put('\x7f');
    }
    AssetPackageService::ResetForTests();
    AssetPackageService::Initialize();
    auto& p = HostPackage();
    // The saved version is in force without asking the server.
    ASSERT_NE(p.ActiveManifest(), nullptr);
    EXPECT_EQ(p.ActiveManifest()->PackageVersion, "100");
    auto d = p.CreateResourceDownloader(10, 0);
    EXPECT_EQ(d->TotalDownloadCount(), 1);
    d->BeginDownload();
    Wait(d);
    EXPECT_EQ(d->Status(), EOperationStatus::Succeed);
    ExpectCacheVerifies();
    EXPECT_EQ(LoadBytes("Assets/Bundle/DLL/mscorlib.dll"), assets[1].second);
}

TEST_F(AssetPackageServiceTest, ABadManifestFailsTheUpdateAndTheManifestInForceStays) {
    const auto good = Build("100");
    auto& p = HostPackage();
    UpdateTo(p, "100");
    const std::string json = good.ToJson();
    auto withName = [&](const std::string& name) {
        auto j = good;
        j.Bundles[0].FileName = name;
        return j.ToJson();
    };
    const std::pair<const char*, std::string> cases[] = {
        {"truncated", json.substr(0, json.size() / 2)},
        {"malformed", "{\"format\": 1, \"package\": }"},
        {"not an object", "[1,2]"},
        {"parent folder", withName("..")},
        {"absolute", withName("/etc/passwd")},
        {"separator", withName("a/b.bundle")},
        {"backslash", withName("a\\b.bundle")},
        {"control character", withName("a\nb")},
        {"empty name", withName("")},
        {"overlong name", withName(std::string(201, 'a'))},
        {"bad hash",
         [&] {
             auto j = good;
             j.Bundles[0].Sha256 = "xyz";
             return j.ToJson();
         }()},
        {"other version",
         [&] {
             auto j = good;
             j.PackageVersion = "100";
             return j.ToJson();
         }()},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        std::ofstream(root / "server" / "PC" / "DefaultPackage_200.json", std::ios::binary | std::ios::trunc) << text;
        std::ofstream(root / "server" / "PC" / "DefaultPackage_200.json.sig", std::ios::trunc)
            << liftoff::testing::TestSigningKey().SignatureFile(text);  // signed, so that the parser refuses it
        auto m = p.UpdatePackageManifestAsync("200", true, 5);
        Wait(m);
        EXPECT_EQ(m->Status(), EOperationStatus::Failed);
        EXPECT_FALSE(m->Error().empty());
        ASSERT_NE(p.ActiveManifest(), nullptr);
        EXPECT_EQ(p.ActiveManifest()->PackageVersion, "100");
    }
    EXPECT_EQ(PackageCache::ReadText(PackageCache::VersionFile("DefaultPackage")).value_or(""), "100");
}

TEST_F(AssetPackageServiceTest, VersionRequestReportsErrorsAndTriesTheFallbackAddress) {
    Build();
    auto& p = HostPackage(nullptr, server->BaseUrl() + "/PC");
    server->SetFault("/PC/DefaultPackage.version", ContentServer::Fault::ErrorStatus, 404);
    auto v = p.UpdatePackageVersionAsync(true, 5);
    Wait(v);
    EXPECT_EQ(v->Status(), EOperationStatus::Failed);
    EXPECT_NE(v->Error().find("404"), std::string::npos) << v->Error();
    server->ClearFaults();

    AssetPackageService::ResetForTests();
    AssetPackageService::Initialize();
    auto& q = AssetPackageService::CreatePackage("DefaultPackage");
    HostPlayModeParameters params;
    params.DefaultHostServer = server->BaseUrl() + "/Missing";
    params.FallbackHostServer = Base();
    auto init = q.InitializeAsync(params);
    Wait(init);
    auto w = q.UpdatePackageVersionAsync(false, 5);
    Wait(w);
    EXPECT_EQ(w->Status(), EOperationStatus::Succeed) << w->Error();
    EXPECT_EQ(w->PackageVersion(), "100");
}

TEST_F(AssetPackageServiceTest, AddressSegmentsArePercentEncodedOnTheWire) {
    Build("100");
    auto& p = AssetPackageService::CreatePackage("DefaultPackage");
    HostPlayModeParameters params;
    params.DefaultHostServer = server->BaseUrl() + "/PC/1 0\n";
    auto init = p.InitializeAsync(params);
    Wait(init);
    auto v = p.UpdatePackageVersionAsync(false, 5);
    Wait(v);
    EXPECT_EQ(v->Status(), EOperationStatus::Failed) << v->Error();
    ASSERT_FALSE(server->Targets().empty()) << v->Error();
    EXPECT_EQ(server->Targets().back(), "/PC/1%200%0A/DefaultPackage.version");
}

TEST_F(AssetPackageServiceTest, OfflineModeReadsOnlyShippedFiles) {
    for (auto& b : spec.Bundles) b.Builtin = true;
    Build();
    auto& p = AssetPackageService::CreatePackage("DefaultPackage");
    AssetPackageService::SetDefaultPackage(p);
    OfflinePlayModeParameters params;
    params.DecryptionServices = decryption;
    auto init = p.InitializeAsync(params);
    Wait(init);
    ASSERT_EQ(init->Status(), EOperationStatus::Succeed) << init->Error();
    EXPECT_EQ(p.CreateResourceDownloader(10, 3)->TotalDownloadCount(), 0);
    EXPECT_EQ(LoadBytes("Assets/Bundle/DLL/HotUpdate.dll"), assets[0].second);
    EXPECT_EQ(server->RequestCount(), 0);
}

TEST_F(AssetPackageServiceTest, BrokenTransferResumesFromTheBytesOnDisk) {
    const auto manifest = Build();
    auto& p = HostPackage();
    UpdateTo(p, "100");
    const auto& big = manifest.Bundles[0];
    const std::string target = "/PC/" + big.FileName;
    server->SetFault(target, ContentServer::Fault::DropMidBody, 0, 1);
    auto d = p.CreateResourceDownloader(1, 2, 5);
    d->BeginDownload();
    Wait(d);
    ASSERT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
    const auto ranges = server->RangeHeaders();
    EXPECT_NE(std::find(ranges.begin(), ranges.end(), "bytes=" + std::to_string(big.Size / 2) + "-"), ranges.end());
    EXPECT_EQ(server->RequestCount(target), 2);  // the broken transfer and one resumed request, no refetch
    ExpectCacheVerifies();

    // Without range support the whole file comes again and still verifies.
    fs::remove_all(PackageCache::FilesFolder("DefaultPackage"));
    server->SetRangesSupported(false);
    server->SetFault(target, ContentServer::Fault::DropMidBody, 0, 1);
    const int before = server->RequestCount(target);
    auto e = p.CreateResourceDownloader(1, 2, 5);
    e->BeginDownload();
    Wait(e);
    ASSERT_EQ(e->Status(), EOperationStatus::Succeed) << e->Error();
    EXPECT_EQ(server->RequestCount(target) - before, 2);  // the whole file the second time
    ExpectCacheVerifies();
    EXPECT_EQ(CachedCount(), 4);
}

TEST_F(AssetPackageServiceTest, PartialFilesOfFilesTheManifestInForceDoesNotListAreRemoved) {
    const auto first = Build();
    const fs::path partials = PackageCache::TempFolder("DefaultPackage");
    fs::create_directories(partials);
    const fs::path listed = partials / (first.Bundles[0].Sha256 + ".part");
    const fs::path stale = partials / (std::string(64, 'a') + ".part");
    const fs::path other = partials / "notes.txt";
    for (const auto& f : {listed, stale, other}) std::ofstream(f, std::ios::binary) << "partial";
    // At start the shipped manifest is in force.
    auto& p = HostPackage();
    EXPECT_TRUE(fs::exists(listed));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(other));  // only partial downloads are the cache's to remove
    // A new version whose game-logic bundle changed: the old bundle's partial file goes.
    WriteBytes(root / "input" / assets[0].first, RandomBytes(70000, 9));
    const auto second = Build("200");
    ASSERT_NE(second.Bundles[0].Sha256, first.Bundles[0].Sha256);
    UpdateTo(p, "200");
    EXPECT_FALSE(fs::exists(listed));
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(AssetPackageServiceTest, CreatingAPackageTwiceIsAnError) {
    AssetPackageService::CreatePackage("DefaultPackage");
    EXPECT_THROW(AssetPackageService::CreatePackage("DefaultPackage"), InvalidOperationException);
    EXPECT_NE(AssetPackageService::TryGetPackage("DefaultPackage"), nullptr);
    EXPECT_EQ(AssetPackageService::TryGetPackage("Other"), nullptr);
    EXPECT_THROW(AssetPackageService::CreatePackage("../x"), ArgumentException);
}

}  // namespace
