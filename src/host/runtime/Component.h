// Components: small classes attached to a scene object and driven by the engine's callbacks.
//
// Lifecycle: Awake when created (also while the component is disabled; deferred while its object is
// inactive), OnEnable when it becomes enabled and active, Start once before its first Update (at the
// start of the first frame in which it is enabled and active), Update once per frame while enabled and
// active, OnGUI in every pass of the immediate-mode GUI while enabled and active, OnDisable when it stops
// being enabled and active, OnDestroy when destroyed. OnTransformChildrenChanged when a child of its
// object is created, moved there or away, or destroyed (once the component has woken, also while it is
// disabled). An error thrown by a callback is logged and the frame goes on with the next component.
#pragma once

#include <cstdint>
#include <string>

#include "host/core/Object.h"
#include "host/core/Type.h"
#include "host/runtime/Routine.h"

namespace liftoff::host {

class SceneObject;
class Engine;

/// Base of every component. Owned by its scene object.
class Component : public Object {
public:
    ~Component() override;

    /// The object this component is attached to.
    SceneObject& GetSceneObject() const { return *object_; }
    /// Whether the component itself is enabled.
    bool Enabled() const { return enabled_; }
    /// Enables or disables the component (OnEnable / OnDisable as its state changes).
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    /// Whether Start has run.
    bool Started() const { return started_; }

    /// Starts a waiting routine on this component; see Routine.h.
    RoutineHandle StartCoroutine(Routine routine);
    /// Ends one routine of this component.
    void StopCoroutine(const RoutineHandle& handle);
    /// Ends every routine of this component.
    void StopAllCoroutines();

    /// Creation order, the stable order of the per-frame steps.
    std::uint64_t Sequence() const { return sequence_; }

protected:
    Component() = default;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTransformChildrenChanged() {}

private:
    friend class SceneObject;
    friend class Engine;
    void RefreshActive();  // calls OnEnable / OnDisable when IsActiveAndEnabled changed

    SceneObject* object_ = nullptr;
    std::uint64_t sequence_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool wasActive_ = false;
    bool destroying_ = false;
    bool finalizing_ = false;
};

}  // namespace liftoff::host
