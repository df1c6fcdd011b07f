#include "host/runtime/Component.h"

#include "host/runtime/Engine.h"
#include "host/runtime/SceneObject.h"

namespace liftoff::host {

Component::~Component() {
    Engine::Routines().StopAll(*this);
    Engine::Unregister(*this);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (awoken_) RefreshActive();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && awoken_ && !destroying_ && object_ != nullptr && object_->ActiveInHierarchy();
}

void Component::RefreshActive() {
    const bool now = IsActiveAndEnabled();
    if (now == wasActive_) return;
    wasActive_ = now;
    Engine::CallSafely(*this, now ? &Component::OnEnable : &Component::OnDisable);
}

RoutineHandle Component::StartCoroutine(Routine routine) { return Engine::Routines().Start(*this, std::move(routine)); }

void Component::StopCoroutine(const RoutineHandle& handle) { Engine::Routines().Stop(handle); }

void Component::StopAllCoroutines() { Engine::Routines().StopAll(*this); }

}  // namespace liftoff::host
