// The start-up scene, built in code: the start screen with its whole UI, and the object holding the
// start-up component BootScene (and, when the version comes from a web text, DowndloadVersion beside it
// with BootScene disabled until the fetch succeeds).
#pragma once

#include <optional>
#include <string>

#include "host/assets/RunMode.h"
#include "host/core/Object.h"

namespace liftoff::host {
class Scene;
}

namespace liftoff {

class BootScene;
class DowndloadVersion;
class StartController;

/// What the start-up scene is set to.
struct StartupSceneOptions {
    /// The requested run mode (BootScene::PlayMode).
    host::ERunMode playMode = host::ERunMode::Host;
    /// The content server's base address; unset keeps BootScene's default.
    std::optional<std::string> hostServerIP;
    /// The game version; unset keeps BootScene's default. A fetched version replaces it.
    std::optional<std::string> gameVersion;
    /// Address of the version text; set, the version is fetched from it before start-up goes on.
    std::optional<std::string> versionUrl;
    /// Name of the scene that is created.
    std::string sceneName = "Startup";
};

/// The built scene and its key components. The engine owns them all; the references here are weak.
class StartupScene {
public:
    /// Name of the start screen's object (it moves to the persistent scene when the screen is created).
    static constexpr const char* kStartScreenObject = "StartScreen";
    /// Name of the object holding BootScene.
    static constexpr const char* kBootObject = "BootScene";

    /// Creates and loads the scene. The start screen comes first, so that it exists when the version
    /// fetch looks for it; the message box is hidden.
    static StartupScene Build(const StartupSceneOptions& options = {});

    /// Creates the start screen's object as a root of `scene`, with every UI object at the paths the
    /// screen looks up and the message box hidden, and its StartController (created at once; it marks
    /// its object to survive scene loads, which moves it to the persistent scene).
    static StartController& CreateStartScreen(host::Scene& scene);

    /// The scene created (the start screen's object lives in the persistent scene).
    host::Scene* scene = nullptr;
    host::WeakRef<StartController> startController;
    host::WeakRef<BootScene> bootScene;
    /// Empty unless a version-text address was given.
    host::WeakRef<DowndloadVersion> versionFetch;
};

}  // namespace liftoff
