// The local cache of packages in the per-user data folder:
//   <PersistentDataPath>/Packages/<package>/Version.txt          the version in force (saved versions)
//   <PersistentDataPath>/Packages/<package>/Release.txt          the highest release accepted, with the
//                                                                 SHA-256 of its manifest
//   <PersistentDataPath>/Packages/<package>/Manifests/<package>_<version>.json
//   <PersistentDataPath>/Packages/<package>/Files/<sha256>       verified bundle files, by content
//   <PersistentDataPath>/Packages/<package>/Temp/<sha256>.part   downloads in progress
// A file only ever reaches Files/ by a rename after its size and SHA-256 were checked, so a crash at
// any moment leaves only verified files there (and partial ones in Temp/).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace liftoff::host {

/// A release number a package has accepted, with the SHA-256 of the manifest text that carried it.
struct AcceptedRelease {
    std::int64_t Release = 0;
    std::string Sha256;
};

/// Paths and file operations of the cache. Static; any thread unless noted.
class PackageCache {
public:
    static std::string PackageFolder(const std::string& package);
    static std::string FilesFolder(const std::string& package);
    static std::string TempFolder(const std::string& package);
    static std::string ManifestsFolder(const std::string& package);
    static std::string VersionFile(const std::string& package);
    static std::string ReleaseFile(const std::string& package);
    /// The name of a manifest file, on the server, in the cache and in the shipped files.
    static std::string ManifestFileName(const std::string& package, const std::string& version);
    /// The name of the version file on the server and in the shipped files.
    static std::string VersionFileName(const std::string& package);

    /// Writes `content` to `path` through a temporary file and a rename; false on failure.
    static bool WriteAtomically(const std::string& path, std::string_view content);
    /// The whole file, or none.
    static std::optional<std::string> ReadText(const std::string& path);
    /// The highest release `package` has accepted, as its release file records it; none when there is no
    /// such file or it does not hold "<release> <64 lowercase hex digits>" (and a line feed).
    static std::optional<AcceptedRelease> ReadRelease(const std::string& package);
    /// Records `release` in the release file of `package` (WriteAtomically); false on failure.
    static bool WriteRelease(const std::string& package, const AcceptedRelease& release);
    /// The partial downloads ("<sha256>.part") in the temporary folder `tempFolder`, from one listing; none
    /// when the folder cannot be read.
    static std::vector<std::filesystem::path> PartialFiles(const std::string& tempFolder);
    /// Bytes free for this user on the file system of `folder` (the nearest existing ancestor).
    static std::int64_t FreeSpace(const std::string& folder);
    /// Replaces the free-space probe (tests); an empty function restores the real one. Main thread.
    static void SetFreeSpaceProbe(std::function<std::int64_t(const std::string&)> probe);
};

}  // namespace liftoff::host
