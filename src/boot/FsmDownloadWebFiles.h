#pragma once

#include "boot/PatchStep.h"
#include "host/runtime/Routine.h"

namespace liftoff {

/// Patch step "FsmDownloadWebFiles"; see PatchUpdater.
class FsmDownloadWebFiles : public PatchStep {
public:
    FsmDownloadWebFiles() : PatchStep("FsmDownloadWebFiles") {}
    void OnEnter() override;

private:
    static host::Routine BeginDownload();
};

}  // namespace liftoff
