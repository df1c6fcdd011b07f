// The package manifest: which bundle files make up one version of a package, each with its name, file
// name, size, SHA-256, storage way and the asset locations it holds. A manifest from outside (server,
// disk) is checked completely before anything uses it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/Enum.h"

namespace liftoff::host {

/// How a bundle file was stored by the builder.
enum class EBundleStorage : std::int32_t { Plain = 0, Header = 1, Stream = 2, Memory = 3 };

}  // namespace liftoff::host

LIFTOFF_ENUM_NAMES(liftoff::host::EBundleStorage, {liftoff::host::EBundleStorage::Plain, "plain"},
                   {liftoff::host::EBundleStorage::Header, "header"}, {liftoff::host::EBundleStorage::Stream, "stream"},
                   {liftoff::host::EBundleStorage::Memory, "memory"});

namespace liftoff::host {

/// One bundle file of a manifest.
struct ManifestBundle {
    /// The bundle's name in the package (handed to the decryption hook).
    std::string Name;
    /// The file's name below the server's base address and in the shipped-files folder.
    std::string FileName;
    /// Size in bytes of the stored file.
    std::int64_t Size = 0;
    /// SHA-256 of the stored file, 64 lowercase hexadecimal digits.
    std::string Sha256;
    EBundleStorage Storage = EBundleStorage::Plain;
    /// The asset locations the bundle holds ("Assets/Bundle/DLL/HotUpdate.dll").
    std::vector<std::string> Assets;
};

/// A checked manifest. A value type.
class PackageManifest {
public:
    /// The longest file or bundle name accepted, in bytes.
    static constexpr std::size_t kMaxNameLength = 200;
    /// The longest asset location accepted, in bytes.
    static constexpr std::size_t kMaxLocationLength = 1024;
    /// The manifest format this code reads and writes.
    static constexpr int kFormat = 1;

    std::string PackageName;
    std::string PackageVersion;
    std::vector<ManifestBundle> Bundles;

    /// Parses and checks `text`; none with `error` set when it is malformed, truncated, or names a file
    /// that could leave the package folder.
    static std::optional<PackageManifest> Parse(std::string_view text, std::string& error);
    /// The JSON text of the manifest.
    std::string ToJson() const;
    /// The bundle that holds `location`, or null. Built on first use after Parse or Index().
    const ManifestBundle* FindBundleOfAsset(const std::string& location) const;
    /// Rebuilds the location index (after filling Bundles by hand).
    void Index();

    /// Whether `name` can be a file name inside one folder: 1 to kMaxNameLength bytes, valid UTF-8, no
    /// "/" or "\\", no control character or ":" and not "." or "..".
    static bool IsSafeFileName(std::string_view name);
    /// Whether `version` can name a version (the same rules as a file name).
    static bool IsSafeVersion(std::string_view version) { return IsSafeFileName(version); }

private:
    std::unordered_map<std::string, std::size_t> byLocation_;
};

}  // namespace liftoff::host
