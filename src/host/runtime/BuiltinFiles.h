// The reader of files built into the application package (Application::StreamingAssetsPath()): the
// package builder places each package's shipped files in "<StreamingAssetsPath>/<package name>/".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace liftoff::host {

/// Static facade; main thread.
class BuiltinFiles {
public:
    /// Fixes the shipped-files root from Application::StreamingAssetsPath(). Called once at start; a
    /// later call picks up a changed setting (tests).
    static void Initialize();
    /// Whether Initialize has run.
    static bool IsInitialized();
    /// The root folder (Initialize runs first when it has not).
    static const std::string& Root();
    /// Whether the shipped file `relativePath` exists. Paths that would leave the root never do.
    static bool Exists(const std::string& relativePath);
    /// The full local path of `relativePath`, or none when it would leave the root.
    static std::optional<std::string> PathOf(const std::string& relativePath);
    /// The bytes of a shipped file, or none when it is absent or cannot be read.
    static std::optional<std::vector<std::uint8_t>> ReadAll(const std::string& relativePath);
    /// The file as text, or none.
    static std::optional<std::string> ReadText(const std::string& relativePath);
};

}  // namespace liftoff::host
