// The manifest step of the asset-package service against parsing the manifest's text alone.
//
//   1. A package of 100,000 files in two versions that share nine files in ten.
//   2. Parsing its manifest (27.6 MiB): the manifest's own parser (time, the peak growth of the resident set and the
//      heap the parsed manifest keeps, against the text's size), the baseline nlohmann's accept of the same text,
//      and, when the benchmark is built with simdjson, its DOM parse as a reference.
//   3. The whole manifest step through the service: the cache holds the shared files (verified at start-up) and
//      both manifests. Each iteration brings the other version into force from the cache, as the patch flow does
//      (read, check the signature and the text, verify what is new, save the version), then creates a downloader,
//      which counts what is missing (one file in ten).
//   4. Asset names crafted to collide under the standard library's string hash, against ordinary names of the same
//      length: the parse must stay linear in the text whatever the names.
//
// Run with --benchmark_repetitions=N for the median, min and max.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#if LIFTOFF_BENCH_SIMDJSON
#include <simdjson.h>
#endif

#include "BenchSigning.h"
#include "PeakMemory.h"
#include "Statistics.h"
#include "host/assets/AssetPackageService.h"
#include "host/assets/PackageCache.h"
#include "host/core/Log.h"
#include "host/crypto/ContentHash.h"
#include "host/runtime/Application.h"
#include "host/runtime/BuiltinFiles.h"
#include "host/runtime/Engine.h"
#include "host/runtime/Time.h"

namespace {

namespace fs = std::filesystem;
using namespace liftoff::host;
using liftoff::bench::MiB;
using liftoff::bench::PeakMemory;
using liftoff::bench::WithMinMax;

const std::string kPackage = "DefaultPackage";
constexpr int kFiles = 100000;

// --- 1. A package of 100,000 files -----------------------------------------------------------------

std::string Padded(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06d", i);
    return buf;
}

// Version `version` of a package of `files` files; every tenth file differs between versions.
PackageManifest MakeVersion(int files, const std::string& version, std::map<std::string, std::string>* shared) {
    PackageManifest m;
    m.PackageName = kPackage;
    m.PackageVersion = version;
    m.Bundles.reserve(static_cast<std::size_t>(files));
    for (int i = 0; i < files; ++i) {
        const bool changed = i % 10 == 0;
        const std::string content = "bench file " + std::to_string(i) + (changed ? " of version " + version : "");
        ManifestBundle b;
        b.Name = "assets_bundle_" + Padded(i);
        b.Sha256 = Sha256::Of({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()});
        b.FileName = b.Name + "_" + b.Sha256.substr(0, 16) + ".bundle";
        b.Size = static_cast<std::int64_t>(content.size());
        b.Assets = {"Assets/Bundle/Group" + std::to_string(i / 100) + "/item_" + Padded(i) + ".asset"};
        if (!changed && shared != nullptr) (*shared)[b.Sha256] = content;
        m.Bundles.push_back(std::move(b));
    }
    return m;
}

void StepUntilDone(AsyncOperation& op, ManualClock& clock) {
    while (!op.IsDone()) {
        clock.Advance(1.0 / 60);
        Engine::Step();
    }
}

// The cache and the service for one package size, set up once per process.
class Setup {
public:
    explicit Setup(int files)
        : root_(fs::temp_directory_path() / ("liftoff-manifest-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        Log::SetTerminalEcho(false);
        Application::ResetForTests();
        Application::SetDataPath((root_ / "data").string());
        Application::SetPersistentDataPath((root_ / "persist").string());
        Application::SetStreamingAssetsPath((root_ / "streaming").string());
        Engine::Reset(clock_);
        AssetPackageService::ResetForTests();
        AssetPackageService::Initialize();
        BuiltinFiles::Initialize();

        std::map<std::string, std::string> cached;
        const PackageManifest first = MakeVersion(files, "1", &cached);
        const PackageManifest second = MakeVersion(files, "2", nullptr);
        fs::create_directories(PackageCache::FilesFolder(kPackage));
        for (const auto& [hash, content] : cached)
            std::ofstream(PackageCache::FilesFolder(kPackage) + "/" + hash, std::ios::binary) << content;
        text_ = first.ToJson();
        WriteSignedManifest(
            PackageCache::ManifestsFolder(kPackage) + "/" + PackageCache::ManifestFileName(kPackage, "1"), text_);
        WriteSignedManifest(
            PackageCache::ManifestsFolder(kPackage) + "/" + PackageCache::ManifestFileName(kPackage, "2"),
            second.ToJson());
        PackageCache::WriteAtomically(PackageCache::VersionFile(kPackage), "1");

        auto& p = AssetPackageService::CreatePackage(kPackage);
        AssetPackageService::SetDefaultPackage(p);
        HostPlayModeParameters params;
        params.DefaultHostServer = "http://127.0.0.1:9/PC";  // never asked: both manifests are cached
        params.ManifestKeys = BenchVerifyKeys();
        auto init = p.InitializeAsync(params);
        StepUntilDone(*init, *clock_);
        ok_ = init->Status() == EOperationStatus::Succeed && p.ActiveManifest() != nullptr;
        package_ = &p;
    }
    ~Setup() {
        AssetPackageService::ResetForTests();
        Engine::Reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    bool Ok() const { return ok_; }
    const std::string& Text() const { return text_; }
    ResourcePackage& Package() { return *package_; }
    ManualClock& Clock() { return *clock_; }

    // The set-up for kFiles files, made on first use. The service's own state is made inside the
    // constructor, so it outlives this object at exit.
    static Setup& Get() {
        static Setup setup(kFiles);
        return setup;
    }

private:
    fs::path root_;
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    std::string text_;
    ResourcePackage* package_ = nullptr;
    bool ok_ = false;
};

// --- 2. Parsing the manifest's text --------------------------------------------------------------

// The text of version 1, made once without the service.
const std::string& ManifestText() {
    static const std::string text = MakeVersion(kFiles, "1", nullptr).ToJson();
    return text;
}

// The peak growth of the resident set while `parse` runs once, against the size of `text` (already resident).
void CountParsePeak(benchmark::State& state, const std::string& text, const std::function<void()>& parse) {
    PeakMemory memory;
    parse();
    const std::int64_t peak = memory.PeakGrowth();
    state.counters["text_MiB"] = MiB(static_cast<std::int64_t>(text.size()));
    state.counters["peak_MiB"] = MiB(peak);
    state.counters["peak_per_text"] = static_cast<double>(peak) / static_cast<double>(text.size());
}

// The heap bytes in use (malloc's own count, main arena and mapped blocks).
std::int64_t HeapInUse() {
    const auto info = ::mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

// The manifest's own parser: the text read into checked bundles and their location index. `held_per_text`
// is what the parsed manifest keeps on the heap against the text's size: with the text, the least the
// manifest step can hold at once while the parse reads the whole text.
void BM_Manifest100k_Parse(benchmark::State& state) {
    const std::string& text = ManifestText();
    std::string error;
    CountParsePeak(state, text, [&] {
        const std::int64_t before = HeapInUse();
        auto m = PackageManifest::Parse(text, error);
        state.counters["held_per_text"] = static_cast<double>(HeapInUse() - before) / static_cast<double>(text.size());
        benchmark::DoNotOptimize(m);
    });
    for (auto _ : state) {
        auto m = PackageManifest::Parse(text, error);
        if (!m) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(m);
    }
}

// Baseline: nlohmann's accept of the same text, which checks the syntax and builds nothing.
void BM_Manifest100k_NlohmannAccept(benchmark::State& state) {
    const std::string& text = ManifestText();
    for (auto _ : state) {
        const bool valid = nlohmann::json::accept(text);
        benchmark::DoNotOptimize(valid);
    }
    state.counters["text_MiB"] = MiB(static_cast<std::int64_t>(text.size()));
}

#if LIFTOFF_BENCH_SIMDJSON
// Reference: simdjson's DOM parse of the same text (its padded copy made once, the parser reused).
void BM_Manifest100k_SimdjsonDom(benchmark::State& state) {
    const simdjson::padded_string text(ManifestText());
    simdjson::dom::parser parser;
    CountParsePeak(state, ManifestText(), [&] { benchmark::DoNotOptimize(parser.parse(text).error()); });
    for (auto _ : state) {
        simdjson::dom::element doc;
        const auto error = parser.parse(text).get(doc);
        if (error) state.SkipWithError(simdjson::error_message(error));
        benchmark::DoNotOptimize(doc);
    }
}
#endif

// --- 3. The manifest step through the service -----------------------------------------------------

// The service brings the other version into force from the cache and counts what is missing.
void BM_Manifest100k_LoadAndDiff(benchmark::State& state) {
    Setup& s = Setup::Get();
    if (!s.Ok()) {
        state.SkipWithError("the package did not initialise");
        return;
    }
    ResourcePackage& p = s.Package();
    std::int64_t peak = 0;
    std::int32_t missing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string next = p.ActiveManifest()->PackageVersion == "1" ? "2" : "1";
        PeakMemory memory;
        state.ResumeTiming();

        auto op = p.UpdatePackageManifestAsync(next, true, 60);
        StepUntilDone(*op, s.Clock());
        if (op->Status() != EOperationStatus::Succeed) {
            state.SkipWithError(op->Error().c_str());
            return;
        }
        auto downloader = p.CreateResourceDownloader(10, 3);
        missing = downloader->TotalDownloadCount();
        downloader.reset();

        state.PauseTiming();
        peak = std::max(peak, memory.PeakGrowth());
        state.ResumeTiming();
    }
    const auto manifest = static_cast<std::int64_t>(s.Text().size());
    state.counters["manifest_MiB"] = MiB(manifest);
    state.counters["peak_MiB"] = MiB(peak);
    state.counters["peak_per_manifest"] = static_cast<double>(peak) / static_cast<double>(manifest);
    state.counters["missing"] = missing;
}

BENCHMARK(BM_Manifest100k_NlohmannAccept)->Apply(WithMinMax)->Unit(benchmark::kMillisecond);
#if LIFTOFF_BENCH_SIMDJSON
BENCHMARK(BM_Manifest100k_SimdjsonDom)->Apply(WithMinMax)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_Manifest100k_Parse)->Apply(WithMinMax)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Manifest100k_LoadAndDiff)->Apply(WithMinMax)->Unit(benchmark::kMillisecond);

// --- 4. Colliding asset names ----------------------------------------------------------------------
//
// A set that places a text by the low bits of the standard string hash (libstdc++) can be flooded by names found by
// trial: each colliding name carries a block of letters tried until the hash's low 18 bits (the slot in a table of
// 2^18, and so in every smaller one) fall below kWindow, about 256 tries a name. The ordinary names have the same
// form and length, their block the first one tried.

constexpr std::size_t kWindow = 1024;
constexpr std::size_t kTableBits = 18;
constexpr std::string_view kNameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";

// `n` written in 8 name letters.
void AppendLetters(std::string& out, std::uint64_t n) {
    for (int i = 0; i < 8; ++i, n /= kNameLetters.size()) out += kNameLetters[n % kNameLetters.size()];
}

// `count` distinct asset names of 38 bytes ("Assets/Bundle/C/" + 8 letters of the number + 8 letters tried +
// ".asset"); all in the window of the standard hash when `colliding`.
std::vector<std::string> CraftedNames(int count, bool colliding) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    std::uint64_t tried = 0;
    for (int i = 0; i < count; ++i) {
        std::string name = "Assets/Bundle/C/";
        AppendLetters(name, static_cast<std::uint64_t>(i));
        const std::size_t at = name.size();
        for (;;) {
            name.resize(at);
            AppendLetters(name, tried++);
            name += ".asset";
            const std::size_t slot = std::hash<std::string_view>{}(name) & ((std::size_t{1} << kTableBits) - 1);
            if (!colliding || slot < kWindow) break;
        }
        names.push_back(std::move(name));
    }
    return names;
}

// A manifest of one bundle per name, each holding that one asset.
std::string NamesManifest(const std::vector<std::string>& names) {
    PackageManifest m;
    m.PackageName = kPackage;
    m.PackageVersion = "1";
    for (std::size_t i = 0; i < names.size(); ++i) {
        ManifestBundle b;
        b.Name = "bundle_" + Padded(static_cast<int>(i));
        b.FileName = b.Name + ".bundle";
        b.Sha256 = Sha256::Of({reinterpret_cast<const std::uint8_t*>(names[i].data()), names[i].size()});
        b.Size = static_cast<std::int64_t>(names[i].size());
        b.Assets = {names[i]};
        m.Bundles.push_back(std::move(b));
    }
    return m.ToJson();
}

// Parses a manifest of state.range(0) bundles whose asset names collide (or not) under the standard hash.
void ParseNames(benchmark::State& state, bool colliding) {
    const auto names = CraftedNames(static_cast<int>(state.range(0)), colliding);
    const std::string text = NamesManifest(names);
    state.counters["in_window"] =
        static_cast<double>(std::count_if(names.begin(), names.end(), [](const std::string& n) {
            return (std::hash<std::string_view>{}(n) & ((std::size_t{1} << kTableBits) - 1)) < kWindow;
        }));
    state.counters["text_MiB"] = MiB(static_cast<std::int64_t>(text.size()));
    std::string error;
    for (auto _ : state) {
        auto m = PackageManifest::Parse(text, error);
        if (!m) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(m);
    }
}

void BM_ManifestNames_Ordinary(benchmark::State& state) { ParseNames(state, false); }
void BM_ManifestNames_Colliding(benchmark::State& state) { ParseNames(state, true); }

BENCHMARK(BM_ManifestNames_Ordinary)->Arg(20000)->Arg(100000)->Apply(WithMinMax)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManifestNames_Colliding)->Arg(20000)->Arg(100000)->Apply(WithMinMax)->Unit(benchmark::kMillisecond);

}  // namespace
