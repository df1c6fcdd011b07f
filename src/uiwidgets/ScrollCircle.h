// A scroll view used as a circular on-screen joystick: the content is the knob, kept within a circle.
#pragma once

#include "host/core/Delegate.h"
#include "host/core/Object.h"
#include "host/math/Vector.h"
#include "host/uikit/ScrollRect.h"

namespace liftoff {

/// Listener told when a drag begins (true) and ends (false).
using OnStatusChange = host::Delegate<void(bool istrue)>;

/// The joystick. Owned by its scene object. `v2` is the knob's direction after the last drag step
/// (unit length, or zero at the centre and after a drag ends).
class ScrollCircle : public host::ScrollRect {
public:
    /// The first ScrollCircle created that still exists, or null.
    static ScrollCircle* Instance();

    /// Told true when a drag begins and false when it ends; null at creation.
    OnStatusChange OnScrollCorcleStatusChange;
    /// The knob's direction.
    host::Vector2 v2{};

    void OnBeginDrag(host::PointerEventData& e) override;
    /// The scroll view's drag, then the knob is put back on the circle when it left it.
    void OnDrag(host::PointerEventData& e) override;
    void OnEndDrag(host::PointerEventData& e) override;

protected:
    void Awake() override;
    /// The radius is half the content's width (NullReferenceException without content).
    void Start() override;

private:
    static host::WeakRef<ScrollCircle>& InstanceRef();
    float _mRadius = 0.0f;
};

}  // namespace liftoff
