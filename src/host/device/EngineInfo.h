// Scene-manager, time and application values the debugger's information windows show that the engine
// core does not keep: fixed, plausible values, settable by tests. Main thread only.
#pragma once

#include <string>

namespace liftoff::host {

/// Extra engine values.
struct EngineInfoState {
    int sceneCountInBuildSettings = 1;
    bool activeSceneIsDirty = false;
    bool activeSceneIsSubScene = false;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333333f;
    float maximumParticleDeltaTime = 0.03f;
    int captureFramerate = 0;
    float captureDeltaTime = 0.0f;
    bool inFixedTimeStep = false;
    /// The application's absolute address (empty outside a browser).
    std::string absoluteURL;
};

/// Static access.
class EngineInfo {
public:
    static EngineInfoState& Get();
    static void ResetForTests();
};

}  // namespace liftoff::host
