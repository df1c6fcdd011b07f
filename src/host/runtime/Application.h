// Application settings and folders. Process-wide; the client sets them from its options, tests point
// the folders at temporary directories.
#pragma once

#include <cstdint>
#include <string>

#include "host/core/Enum.h"

namespace liftoff::host {

/// The platform the application is built for (chosen by a setting; desktop by default).
enum class RuntimePlatform : std::int32_t { Desktop = 0, Android = 1, IPhone = 2, Browser = 3, Editor = 4 };

}  // namespace liftoff::host

LIFTOFF_ENUM_NAMES(liftoff::host::RuntimePlatform, {liftoff::host::RuntimePlatform::Desktop, "Desktop"},
                   {liftoff::host::RuntimePlatform::Android, "Android"},
                   {liftoff::host::RuntimePlatform::IPhone, "IPhone"},
                   {liftoff::host::RuntimePlatform::Browser, "Browser"},
                   {liftoff::host::RuntimePlatform::Editor, "Editor"});

namespace liftoff::host {

/// Static application state.
class Application {
public:
    /// Frame-rate target in frames per second; -1 means no target (the default).
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// Whether the application keeps running while in the background.
    static bool RunInBackground();
    static void SetRunInBackground(bool on);

    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);

    /// The engine's data folder (read-only game data).
    static const std::string& DataPath();
    static void SetDataPath(std::string path);
    /// The per-user writable data folder.
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    /// The read-only folder of files shipped inside the application package.
    static const std::string& StreamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);

    /// True while the engine loop runs.
    static bool IsPlaying();
    static void SetIsPlaying(bool playing);

    /// Asks the engine loop to stop after the current frame (the game decides to quit).
    static void Quit();
    static bool IsQuitRequested();

    /// Restores every setting to its default (tests).
    static void ResetForTests();
};

}  // namespace liftoff::host
