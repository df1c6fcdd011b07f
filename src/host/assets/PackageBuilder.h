// Building one version of a package from a folder of assets: the bundle files in their storage ways,
// the manifest and the version file for the content server, and the shipped-files folder with the
// "BuildinFileManifest" resource. Used by the liftoff_pack tool and by tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/assets/PackageManifest.h"

namespace liftoff::host {

/// One bundle to build.
struct BundleSpec {
    std::string Name;
    EBundleStorage Storage = EBundleStorage::Plain;
    /// Whether the bundle ships inside the application (and is never downloaded).
    bool Builtin = false;
    /// Asset files or folders (taken recursively) relative to the input folder; each file's relative
    /// path, with "/" separators, is its asset location.
    std::vector<std::string> Assets;
};

/// One version of one package.
struct PackageSpec {
    std::string PackageName = "DefaultPackage";
    std::string Version;
    /// The release number written into the manifest (see PackageManifest::Release).
    std::int64_t Release = 0;
    std::vector<BundleSpec> Bundles;
};

/// Static builder. Throws ArgumentException for a bad spec and IOException when a file cannot be read
/// or written.
class PackageBuilder {
public:
    /// Reads a spec from JSON: {"package": "...", "version": "...", "bundles": [{"name": "...",
    /// "storage": "plain|header|stream|memory", "builtin": false, "assets": ["Assets/..."]}]}. "package"
    /// defaults to "DefaultPackage", "storage" to "plain", "builtin" to false. Throws ArgumentException
    /// naming the place of a syntax error (line and column), a key that is none of these, a member of
    /// the wrong kind, or an unknown storage way (listing the known ones). The release number is not
    /// part of a spec: the caller sets PackageSpec::Release.
    static PackageSpec ParseSpec(const std::string& json);
    /// The stored form of a plain bundle container.
    static std::vector<std::uint8_t> Store(std::vector<std::uint8_t> container, EBundleStorage storage);
    /// Builds `spec` from `inputFolder`. `serverFolder` receives "<package>.version",
    /// "<package>_<version>.json" and every bundle file; `streamingFolder` (when not empty) receives
    /// "<package>/" with the built-in bundles, the version file and the manifest; `resourcesFolder`
    /// (when not empty) receives "BuildinFileManifest". Returns the manifest.
    ///
    /// Before the manifest is written it is read back the way a client reads a downloaded one (the
    /// client's own reader, then its package and version): a package that every client would refuse (an
    /// asset in two bundles, a name no client accepts) throws ArgumentException with the client's reason.
    /// Bundle files may have been written by then: callers that must leave their folders as they were
    /// build into a folder of their own first (as liftoff_pack does).
    static PackageManifest Build(const std::string& inputFolder, const PackageSpec& spec,
                                 const std::string& serverFolder, const std::string& streamingFolder,
                                 const std::string& resourcesFolder);
};

}  // namespace liftoff::host
