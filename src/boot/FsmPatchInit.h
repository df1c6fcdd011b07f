#pragma once

#include "boot/PatchStep.h"
#include "host/runtime/Routine.h"

namespace liftoff {

/// Patch step "FsmPatchInit"; see PatchUpdater.
class FsmPatchInit : public PatchStep {
public:
    FsmPatchInit() : PatchStep("FsmPatchInit") {}
    void OnEnter() override;

private:
    static host::Routine Begin();
};

}  // namespace liftoff
