// The static driver of the patch flow: registers the six steps, enters the first, and moves the flow
// when the user confirms a message box.
#pragma once

#include <memory>
#include <string>

#include "boot/PatchEventMessageDefine.h"
#include "host/assets/PackageDownloader.h"

namespace liftoff {

/// Process-wide; the flow runs once per process.
class PatchUpdater {
public:
    /// Starts the flow: registers the steps and enters "FsmPatchInit"; a second call only warns.
    static void Run();
    /// Moves the flow to the step that `operation` names; any other value raises NotImplementedException.
    static void HandleOperation(EPatchOperation operation);

    /// The downloader of the last pass through the downloader-creation step; null before.
    static std::shared_ptr<host::PackageDownloader> Downloader();
    static void SetDownloader(std::shared_ptr<host::PackageDownloader> downloader);
    /// The version found by the last successful version request; empty before.
    static const std::string& PackageVersion();
    static void SetPackageVersion(std::string version);

    /// Test use only: forgets that the flow ran.
    static void ResetForTests();
    /// Test use only: makes the flow count as started, so that Run only warns.
    static void MarkRunForTests();
};

}  // namespace liftoff
