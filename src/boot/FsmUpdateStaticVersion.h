#pragma once

#include "boot/PatchStep.h"
#include "host/runtime/Routine.h"

namespace liftoff {

/// Patch step "FsmUpdateStaticVersion"; see PatchUpdater.
class FsmUpdateStaticVersion : public PatchStep {
public:
    FsmUpdateStaticVersion() : PatchStep("FsmUpdateStaticVersion") {}
    void OnEnter() override;

private:
    static host::Routine GetStaticVersion();
};

}  // namespace liftoff
