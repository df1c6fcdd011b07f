#pragma once

#include "boot/PatchStep.h"
#include "host/runtime/Routine.h"

namespace liftoff {

/// Patch step "FsmUpdateManifest"; see PatchUpdater.
class FsmUpdateManifest : public PatchStep {
public:
    FsmUpdateManifest() : PatchStep("FsmUpdateManifest") {}
    void OnEnter() override;

private:
    static host::Routine UpdateManifest();
};

}  // namespace liftoff
