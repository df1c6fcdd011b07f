// Where the utility library's files live and how paths are spelled. Paths use "/" as the folder
// separator. The writable files live below the "Sandbox" root; shipped files below "<shipped>/Game".
//
// Every operation except GetRegularPath and GetDirectory formats through StringHelper::Format, so it
// replaces the calling thread's shared builder (ConvertToWWWPath only in editor and Apple builds).
#pragma once

#include <string>
#include <string_view>

namespace liftoff {

/// Path spelling and the application's folders. Static only; nothing is created on disk.
class PathHelper {
public:
    PathHelper() = delete;

    /// `path` with every backslash replaced by a slash.
    static std::string GetRegularPath(std::string_view path);
    /// The folder part of `filePath` (text before the last "/", runs of "/" collapsed, a trailing "/"
    /// dropped, a leading "/" kept as the root), through GetRegularPath. Empty for a path without a
    /// folder part, for a root alone and for an empty path. On this platform only "/" separates.
    static std::string GetDirectory(std::string_view filePath);
    /// "<shipped-files folder>/Game/<path>".
    static std::string MakeStreamingLoadPath(std::string_view path);
    /// "<Sandbox root>/<path>"; `path` is inserted unchanged.
    static std::string MakePersistentLoadPath(std::string_view path);
    /// The Sandbox root: "<base>/Sandbox", the base being the parent of the engine's data folder in
    /// editor and desktop builds, and the per-user writable data folder otherwise.
    static std::string MakePersistentRootPath();
    /// `path` as the engine's web loader takes local files: "file:///<path>" in the editor,
    /// "file://<path>" in Apple builds, unchanged otherwise.
    static std::string ConvertToWWWPath(std::string_view path);

    /// The folder part by the platform's rule, without the slash replacement (FileHelper uses it).
    static std::string DirectoryPart(std::string_view filePath);
};

}  // namespace liftoff
