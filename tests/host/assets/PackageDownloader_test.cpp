// The downloader against a real server on 127.0.0.1: every way a file can arrive (whole, resumed by a
// range, answered whole to a range request, on either side of the size from which a file is hashed as
// it arrives) ends in the one verified file, and a partial file that is wrong is never stored.
#include "host/assets/PackageDownloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/assets/AssetPackageService.h"
#include "host/assets/PackageCache.h"
#include "host/crypto/ContentHash.h"
#include "host/runtime/Application.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"
#include "support/ContentServer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TransferWait.h"

namespace fs = std::filesystem;
using namespace liftoff::host;
using liftoff::testing::ContentServer;

namespace {

// Files up to this size are read back and hashed once they are complete; larger ones are hashed as
// their bytes arrive (bytes already on disk first).
constexpr std::int64_t kMiB = std::int64_t{1} << 20;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

class PackageDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ResetForTests();
        Engine::Reset(clock);
        AssetPackageService::ResetForTests();
        AssetPackageService::Initialize();
        fs::create_directories(root / "server");
        server = std::make_unique<ContentServer>((root / "server").string());
    }
    void TearDown() override {
        PackageCache::SetFreeSpaceProbe({});
        AssetPackageService::ResetForTests();
        server.reset();
        Engine::Reset();
        Application::ResetForTests();
    }

    // A file of `size` random bytes on the server, as a manifest lists it.
    ManifestBundle Serve(std::int64_t size, unsigned seed) {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        std::mt19937 random(seed);
        for (std::size_t i = 0; i < bytes.size(); i += 4) {
            const auto word = static_cast<std::uint32_t>(random());
            std::memcpy(bytes.data() + i, &word, std::min<std::size_t>(4, bytes.size() - i));
        }
        ManifestBundle f;
        f.Name = "file" + std::to_string(seed);
        f.FileName = f.Name + ".bundle";
        f.Size = size;
        f.Sha256 = Sha256::Of({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        std::ofstream(root / "server" / f.FileName, std::ios::binary) << bytes;
        return f;
    }
    // Serve, with an empty cache and log.
    ManifestBundle ServeAnew(std::int64_t size, unsigned seed) {
        fs::remove_all(root / "files");
        fs::remove_all(root / "temp");
        log.Clear();
        return Serve(size, seed);
    }
    std::string Body(const ManifestBundle& f) const { return ReadFile(root / "server" / f.FileName); }
    fs::path Partial(const ManifestBundle& f) const { return root / "temp" / (f.Sha256 + ".part"); }
    fs::path Stored(const ManifestBundle& f) const { return root / "files" / f.Sha256; }
    void WritePartial(const ManifestBundle& f, const std::string& bytes) const {
        fs::create_directories(root / "temp");
        std::ofstream(Partial(f), std::ios::binary | std::ios::trunc) << bytes;
    }

    // Downloads `f` with `retries` retries and a time-out of 5 s; the downloader's end.
    std::shared_ptr<PackageDownloader> Download(const ManifestBundle& f, int retries) {
        PackageDownloader::Plan plan;
        plan.Files = {f};
        plan.Servers = {server->BaseUrl()};
        plan.FilesFolder = (root / "files").string();
        plan.TempFolder = (root / "temp").string();
        plan.MaxConcurrent = 1;
        plan.Retries = retries;
        plan.TimeoutSeconds = 5;
        plan.Verified = verified;
        auto d = std::make_shared<PackageDownloader>(std::move(plan));
        d->BeginDownload();
        EXPECT_TRUE(liftoff::testing::StepUntilDone(d, *clock));
        return d;
    }
    // The Range headers of the requests for `f` made since `from` requests had been received.
    std::vector<std::string> RangesAsked(const ManifestBundle& f, std::size_t from) const {
        const auto targets = server->Targets();
        const auto ranges = server->RangeHeaders();
        std::vector<std::string> out;
        for (std::size_t i = from; i < targets.size(); ++i)
            if (targets[i] == "/" + f.FileName) out.push_back(ranges[i]);
        return out;
    }
    // The cache holds exactly `f`, with its bytes, and nothing is left partial.
    void ExpectStoredAlone(const ManifestBundle& f) const {
        ASSERT_TRUE(fs::exists(Stored(f)));
        EXPECT_EQ(ReadFile(Stored(f)), Body(f));
        EXPECT_EQ(std::distance(fs::directory_iterator(root / "files"), fs::directory_iterator()), 1);
        EXPECT_TRUE(fs::is_empty(root / "temp"));
        EXPECT_EQ(verified->count(f.Sha256), 1u);
    }

    liftoff::testing::TempFolder temp;
    const fs::path root = temp.Root();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<ContentServer> server;
    std::shared_ptr<std::unordered_set<std::string>> verified = std::make_shared<std::unordered_set<std::string>>();
    liftoff::testing::LogCapture log;
};

TEST_F(PackageDownloaderTest, EveryWayAFileArrivesEndsInTheOneVerifiedFileWithoutAWarning) {
    const struct {
        const char* name;
        std::int64_t size;
        std::int64_t onDisk;  // bytes of a partial file from an earlier attempt
        bool ranges;          // whether the server honours range requests
    } cases[] = {
        {"exactly 1 MiB, the largest file read back", kMiB, 0, true},
        {"1 MiB and one byte, the smallest file hashed as it arrives", kMiB + 1, 0, true},
        {"1 MiB and one byte resumed by a range", kMiB + 1, 700001, true},
        {"a large file resumed by a range, more than 1 MiB on disk", 2 * kMiB + 5, kMiB + 3, true},
        {"a large file answered whole to its range request", 2 * kMiB + 5, kMiB + kMiB / 2, false},
        {"exactly 1 MiB answered whole to its range request", kMiB, kMiB / 2, false},
    };
    unsigned seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ManifestBundle f = ServeAnew(c.size, seed++);
        if (c.onDisk > 0) WritePartial(f, Body(f).substr(0, static_cast<std::size_t>(c.onDisk)));
        server->SetRangesSupported(c.ranges);
        const std::size_t before = server->Targets().size();

        const auto d = Download(f, 0);
        ASSERT_EQ(d->Status(), EOperationStatus::Succeed) << d->Error();
        EXPECT_EQ(d->CurrentDownloadCount(), 1);
        EXPECT_EQ(d->CurrentDownloadBytes(), c.size);
        // One request, continuing after the bytes on disk when there were some.
        EXPECT_EQ(RangesAsked(f, before),
                  std::vector<std::string>{c.onDisk > 0 ? "bytes=" + std::to_string(c.onDisk) + "-" : ""});
        EXPECT_EQ(log.Messages(LogType::Warning), std::vector<std::string>{});
        EXPECT_EQ(log.Messages(LogType::Error), std::vector<std::string>{});
        ExpectStoredAlone(f);
    }
}

TEST_F(PackageDownloaderTest, APartialFileWithAWrongByteIsNeverStoredAndTheRetryFetchesTheWholeFile) {
    const struct {
        const char* name;
        std::int64_t size;
        std::int64_t onDisk;
    } cases[] = {{"a small file, read back", 70000, 35000},
                 {"a large file, hashed as it arrives", 2 * kMiB + 5, kMiB + kMiB / 2}};
    unsigned seed = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ManifestBundle f = ServeAnew(c.size, seed++);
        std::string partial = Body(f).substr(0, static_cast<std::size_t>(c.onDisk));
        partial[static_cast<std::size_t>(c.onDisk) - 2] ^= 0x01;
        WritePartial(f, partial);
        const std::size_t before = server->Targets().size();

        // Without a retry the download fails and nothing is stored.
        const auto once = Download(f, 0);
        EXPECT_EQ(once->Status(), EOperationStatus::Failed);
        EXPECT_NE(once->Error().find("does not match its SHA-256"), std::string::npos) << once->Error();
        EXPECT_FALSE(fs::exists(Stored(f)));
        EXPECT_FALSE(fs::exists(Partial(f)));
        EXPECT_EQ(RangesAsked(f, before), std::vector<std::string>{"bytes=" + std::to_string(c.onDisk) + "-"});

        // With one, the second attempt fetches the whole file.
        WritePartial(f, partial);
        log.Clear();
        const std::size_t again = server->Targets().size();
        const auto twice = Download(f, 1);
        ASSERT_EQ(twice->Status(), EOperationStatus::Succeed) << twice->Error();
        EXPECT_EQ(RangesAsked(f, again), (std::vector<std::string>{"bytes=" + std::to_string(c.onDisk) + "-", ""}));
        const auto warnings = log.Messages(LogType::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("does not match its SHA-256"), std::string::npos) << warnings[0];
        ExpectStoredAlone(f);
    }
}

// What a download still needs is the files' sizes less the bytes of their partial files: exactly that
// much free space is enough, a byte less fails before any transfer.
TEST_F(PackageDownloaderTest, FreeSpaceOfExactlyWhatRemainsIsEnoughAndAByteLessIsNot) {
    const struct {
        const char* name;
        std::int64_t spare;  // free bytes beyond what remains
        EOperationStatus status;
    } cases[] = {{"exactly enough", 0, EOperationStatus::Succeed}, {"one byte short", -1, EOperationStatus::Failed}};
    unsigned seed = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ManifestBundle f = ServeAnew(70000, seed++);
        WritePartial(f, Body(f).substr(0, 30000));
        const std::int64_t remaining = f.Size - 30000;
        PackageCache::SetFreeSpaceProbe([&](const std::string&) { return remaining + c.spare; });
        const std::size_t before = server->Targets().size();
        const auto d = Download(f, 0);
        EXPECT_EQ(d->Status(), c.status) << d->Error();
        EXPECT_EQ(server->Targets().size() - before, c.status == EOperationStatus::Succeed ? 1u : 0u);
        EXPECT_EQ(fs::exists(Stored(f)), c.status == EOperationStatus::Succeed);
    }
}

}  // namespace
