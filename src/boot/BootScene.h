// The start-up component: brings the client from launch to the patch flow. On creation it becomes the
// single reachable instance, sets the frame-rate target to 60 and keeps the application running in the
// background; once per frame it lets the bus deliver posts and then lets the state machine update.
#pragma once

#include <string>

#include "host/assets/BundleDecryption.h"
#include "host/assets/RunMode.h"
#include "host/runtime/Component.h"
#include "host/runtime/Routine.h"

namespace liftoff {

using host::ERunMode;

/// Component of the start-up scene. Owned by its scene object (the host).
class BootScene : public host::Component {
public:
    /// The live start-up component: set on creation, cleared on destruction; null otherwise.
    static BootScene* Instance() { return s_instance; }

    /// The run mode in force: Host from creation, then the mode the start task settles.
    static inline ERunMode GamePlayMode = ERunMode::Host;

    /// The requested run mode; the start task turns every value other than Offline into Host.
    ERunMode PlayMode = ERunMode::EditorSimulate;
    /// The content server's base address, used without adding or removing a separator.
    std::string hostServerIP = "https://127.0.0.1/";
    /// The game version that ends the content-server address.
    std::string gameVersion = "100";

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend struct BootSceneTestAccess;

    /// The decryption hook handed to the asset-package service: bundles behind a fixed-length header,
    /// bundles scrambled byte by byte (read through BundleStream); bundles kept in memory are not supported.
    class GameDecryptionServices : public host::IBundleDecryption {
    public:
        std::uint64_t LoadFromFileOffset(const host::BundleFileInfo& fileInfo) override;
        std::vector<std::uint8_t> LoadFromMemory(const host::BundleFileInfo& fileInfo) override;
        std::unique_ptr<host::FileStream> LoadFromStream(const host::BundleFileInfo& fileInfo) override;
        std::uint32_t GetManagedReadBufferSize() override;
    };

    /// Settles the run mode, sets up the asset-package service and starts the patch flow once the
    /// package's initialisation has ended (in the frame it ends, while this component exists).
    void StartTask();
    /// The content-server address: hostServerIP, the platform folder, then gameVersion percent-encoded
    /// as one path segment. A version of "." or ".." gives an address that the package refuses.
    std::string GetHostServerURL() const;

    static inline BootScene* s_instance = nullptr;
};

}  // namespace liftoff
