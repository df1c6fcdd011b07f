// The animator component stand-in: a controller (the clips it uses) and the rebind operation that
// makes it pick up changed clips.
#pragma once

#include <memory>

#include "host/anim/AnimationClip.h"
#include "host/runtime/Component.h"

namespace liftoff::host {

/// Plays a controller's clips on its scene object. Owned by its scene object.
class Animator : public Component {
public:
    /// The controller, or null when none is assigned.
    const std::shared_ptr<RuntimeAnimatorController>& GetRuntimeAnimatorController() const { return controller_; }
    void SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> c) { controller_ = std::move(c); }

    /// Rebuilds the animator's bindings (picks up changed clips and events).
    void Rebind() { ++rebindCount_; }
    /// How many times Rebind has run.
    int RebindCount() const { return rebindCount_; }

private:
    std::shared_ptr<RuntimeAnimatorController> controller_;
    int rebindCount_ = 0;
};

}  // namespace liftoff::host
