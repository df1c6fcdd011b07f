#pragma once

#include "boot/PatchStep.h"
#include "host/runtime/Routine.h"

namespace liftoff {

/// Patch step "FsmCreateDownloader"; see PatchUpdater.
class FsmCreateDownloader : public PatchStep {
public:
    FsmCreateDownloader() : PatchStep("FsmCreateDownloader") {}
    void OnEnter() override;

private:
    static host::Routine CreateDownloader();
};

}  // namespace liftoff
