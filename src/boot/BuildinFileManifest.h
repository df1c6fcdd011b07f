// The list of package files that ship inside the application, written by the build into the
// application's built-in resources under the name "BuildinFileManifest" (UTF-8 text, one name a line).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace liftoff {

/// A plain record; the caller owns it.
class BuildinFileManifest {
public:
    /// The file names of the package that ship inside the application.
    std::vector<std::string> BuildinFiles;

    /// Reads the stored form: one name a line ("\n" or "\r\n"); blank lines are skipped.
    static BuildinFileManifest Parse(std::span<const std::uint8_t> bytes);
    /// The stored form of this manifest.
    std::string Serialize() const;
    /// The built-in resource "BuildinFileManifest", or none when the application has none.
    static std::optional<BuildinFileManifest> Load();
};

}  // namespace liftoff
