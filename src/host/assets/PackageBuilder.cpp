#include "host/assets/PackageBuilder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/assets/BundleArchive.h"
#include "host/assets/BundleProtection.h"
#include "host/crypto/ContentHash.h"
#include "host/assets/PackageCache.h"
#include "host/core/Errors.h"

namespace liftoff::host {

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw IOException("Cannot read " + p.string());
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const void* data, std::size_t size) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) throw IOException("Cannot write " + p.string());
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw IOException("Cannot write " + p.string());
}

void WriteText(const fs::path& p, const std::string& text) { WriteFile(p, text.data(), text.size()); }

}  // namespace

PackageSpec PackageBuilder::ParseSpec(const std::string& text) {
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw ArgumentException("The package spec is not a JSON object.");
    PackageSpec spec;
    spec.PackageName = doc.value("package", std::string("DefaultPackage"));
    spec.Version = doc.value("version", std::string());
    if (!doc.contains("bundles") || !doc["bundles"].is_array())
        throw ArgumentException("The package spec has no bundles.");
    for (const auto& b : doc["bundles"]) {
        BundleSpec s;
        s.Name = b.value("name", std::string());
        const auto way = EnumParse<EBundleStorage>(b.value("storage", std::string("plain")));
        if (!way) throw ArgumentException("Unknown storage way for bundle " + s.Name + ".");
        s.Storage = *way;
        s.Builtin = b.value("builtin", false);
        if (b.contains("assets") && b["assets"].is_array())
            for (const auto& a : b["assets"]) s.Assets.push_back(a.get<std::string>());
        spec.Bundles.push_back(std::move(s));
    }
    return spec;
}

std::vector<std::uint8_t> PackageBuilder::Store(std::vector<std::uint8_t> container, EBundleStorage storage) {
    switch (storage) {
        case EBundleStorage::Header: {
            std::vector<std::uint8_t> out(kBundleHeaderLength, 0);
            const char tag[] = "LFTHDR";
            std::copy(tag, tag + std::min<std::size_t>(sizeof tag - 1, out.size()), out.begin());
            out.insert(out.end(), container.begin(), container.end());
            return out;
        }
        case EBundleStorage::Stream:
            for (auto& b : container) b ^= kBundleScrambleKey;
            return container;
        case EBundleStorage::Plain:
        case EBundleStorage::Memory:
        default: return container;
    }
}

PackageManifest PackageBuilder::Build(const std::string& inputFolder, const PackageSpec& spec,
                                      const std::string& serverFolder, const std::string& streamingFolder,
                                      const std::string& resourcesFolder) {
    if (!PackageManifest::IsSafeFileName(spec.PackageName)) throw ArgumentException("Unusable package name.");
    if (!PackageManifest::IsSafeVersion(spec.Version)) throw ArgumentException("Unusable version: " + spec.Version);
    const fs::path root(inputFolder);
    PackageManifest manifest;
    manifest.PackageName = spec.PackageName;
    manifest.PackageVersion = spec.Version;
    manifest.Release = spec.Release;
    std::vector<std::string> builtin;
    for (const auto& b : spec.Bundles) {
        if (!PackageManifest::IsSafeFileName(b.Name)) throw ArgumentException("Unusable bundle name: " + b.Name);
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> assets;
        for (const auto& a : b.Assets) {
            const fs::path p = root / a;
            std::vector<fs::path> files;
            if (fs::is_directory(p)) {
                for (const auto& e : fs::recursive_directory_iterator(p))
                    if (e.is_regular_file()) files.push_back(e.path());
                std::sort(files.begin(), files.end());
            } else if (fs::is_regular_file(p)) {
                files.push_back(p);
            } else {
                throw IOException("No asset at " + p.string());
            }
            for (const auto& f : files) assets.emplace_back(fs::relative(f, root).generic_string(), ReadFile(f));
        }
        const auto stored = Store(BundleArchive::Write(assets), b.Storage);
        ManifestBundle e;
        e.Name = b.Name;
        e.Sha256 = Sha256::Of(stored);
        e.FileName = b.Name + "_" + e.Sha256.substr(0, 16) + ".bundle";
        e.Size = static_cast<std::int64_t>(stored.size());
        e.Storage = b.Storage;
        for (const auto& [loc, bytes] : assets) e.Assets.push_back(loc);
        WriteFile(fs::path(serverFolder) / e.FileName, stored.data(), stored.size());
        if (b.Builtin) {
            if (streamingFolder.empty()) throw ArgumentException("A built-in bundle needs a shipped-files folder.");
            WriteFile(fs::path(streamingFolder) / spec.PackageName / e.FileName, stored.data(), stored.size());
            builtin.push_back(e.FileName);
        }
        manifest.Bundles.push_back(std::move(e));
    }
    manifest.Index();
    const std::string json = manifest.ToJson();
    const std::string manifestName = PackageCache::ManifestFileName(spec.PackageName, spec.Version);
    const std::string versionName = PackageCache::VersionFileName(spec.PackageName);
    WriteText(fs::path(serverFolder) / manifestName, json);
    WriteText(fs::path(serverFolder) / versionName, spec.Version);
    if (!streamingFolder.empty()) {
        WriteText(fs::path(streamingFolder) / spec.PackageName / manifestName, json);
        WriteText(fs::path(streamingFolder) / spec.PackageName / versionName, spec.Version);
    }
    if (!resourcesFolder.empty()) {
        std::string list;
        for (const auto& n : builtin) list += n + "\n";
        WriteText(fs::path(resourcesFolder) / "BuildinFileManifest", list);
    }
    return manifest;
}

}  // namespace liftoff::host
