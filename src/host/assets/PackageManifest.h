// The package manifest: which bundle files make up one version of a package, each with its name, file
// name, size, SHA-256, storage way and the asset locations it holds. A manifest from outside (server,
// disk) is checked completely before anything uses it. Parsing reads the text once, front to back, and
// builds the bundles directly (no document tree), so a large manifest costs little more memory than
// its bundles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    /// The studio's release number: a package accepts no manifest of a lower release than one it has
    /// accepted. 0 when the manifest gives none.
    std::int64_t Release = 0;
    std::vector<ManifestBundle> Bundles;

    /// Parses and checks `text`; none with `error` set when it is malformed, truncated, or names a file
    /// that could leave the package folder (the package name, the version, and every bundle and file name
    /// must pass IsSafeFileName: the package name and the version become names of folders and files).
    static std::optional<PackageManifest> Parse(std::string_view text, std::string& error);
    /// The JSON text of the manifest, members in name order, one space of indent per level. Throws
    /// ArgumentException when a text of it is not valid UTF-8.
    std::string ToJson() const;
    /// The bundle that holds `location` (the first that lists it), or null. Looks in the index that
    /// Parse or Index() built; after Bundles changed, call Index() again.
    const ManifestBundle* FindBundleOfAsset(const std::string& location) const;
    /// Rebuilds the location index (after filling Bundles by hand).
    void Index();

    /// Whether `name` can be a file name inside one folder: 1 to kMaxNameLength bytes, valid UTF-8, no
    /// "/" or "\\", no control character or ":" and not "." or "..".
    static bool IsSafeFileName(std::string_view name);
    /// Whether `version` can name a version (the same rules as a file name).
    static bool IsSafeVersion(std::string_view version) { return IsSafeFileName(version); }

    /// The hash by which the manifest's indexes place a text: SipHash-1-3 of all its bytes under a key of
    /// 128 bits drawn at random once per process, so that names picked to collide in one run collide in
    /// no other, and a manifest's parse stays linear in its size whatever it names.
    static std::uint64_t IndexHash(std::string_view text);

private:
    class Reader;

    /// A hash set of positions in Bundles (a bundle, and an item of it), hashed (IndexHash) and compared
    /// through the text each position names, so that it holds no copy of any text. Open addressing,
    /// linear probing, at most half full; each slot keeps 32 bits of its text's hash, so growing reads no
    /// text and a probe compares texts only when those bits agree. A position whose bundle or item no
    /// longer exists names no text. It is filled in one go from texts hashed beforehand, sized once for
    /// all of them, each slot fetched ahead of its turn.
    class PositionSet {
    public:
        struct Position {
            std::uint32_t bundle;
            std::uint32_t item;
        };
        /// A text to place: its position and 32 bits of its IndexHash.
        struct Item {
            Position at;
            std::uint32_t hash;
        };
        /// An item left out because its text was there already, and the position that holds the text.
        struct Repeat {
            std::size_t index;
            Position there;
        };
        /// The text a position names in `bundles`, or none.
        using TextOf = std::optional<std::string_view> (*)(const std::vector<ManifestBundle>& bundles, Position at);
        /// Whether an item whose text `there` holds already is a fault.
        using Conflicts = bool (*)(const std::vector<ManifestBundle>& bundles, Position there, Position again);

        explicit PositionSet(TextOf textOf) : textOf_(textOf) {}
        /// The position whose text is `text`, or none.
        std::optional<Position> Find(const std::vector<ManifestBundle>& bundles, std::string_view text) const;
        /// Places `items` (each naming a text) in order; an item whose text is there already is left out.
        /// Returns the first item left out for which `conflicts` holds (every one, when it is null), or none.
        std::optional<Repeat> PlaceAll(const std::vector<ManifestBundle>& bundles, const std::vector<Item>& items,
                                       Conflicts conflicts = nullptr);
        void Clear();

    private:
        static constexpr std::uint32_t kFree = UINT32_MAX;
        struct Slot {
            Position at{kFree, 0};
            std::uint32_t hash = 0;
        };
        // The slot whose hash bits are `hash` and whose position `same` accepts, else the free slot where
        // such a position would go.
        template <typename SameText>
        std::size_t Probe(std::uint32_t hash, SameText same) const;
        // Makes room for `count` positions in all.
        void Reserve(std::size_t count);

        std::vector<Slot> slots_;
        std::size_t count_ = 0;
        TextOf textOf_;
    };

    static std::optional<std::string_view> AssetAt(const std::vector<ManifestBundle>& bundles,
                                                   PositionSet::Position at);
    PositionSet byLocation_{&AssetAt};
};

}  // namespace liftoff::host
