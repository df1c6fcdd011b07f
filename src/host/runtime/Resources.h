// The application's built-in resources: files in the "Resources" folder of the engine's data folder,
// loaded by name. The package builder writes the resource "BuildinFileManifest" there (UTF-8 text, one
// file name per line).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace liftoff::host {

/// Static facade; main thread.
class Resources {
public:
    /// The bytes of the resource `name`, or none when there is no such resource. A name that would
    /// leave the resources folder (empty, absolute, with a ".." part or a NUL) is never found.
    static std::optional<std::vector<std::uint8_t>> Load(const std::string& name);
    /// The folder the resources are read from: Application::DataPath() + "/Resources".
    static std::string Folder();
};

}  // namespace liftoff::host
