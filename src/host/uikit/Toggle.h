// A UI toggle: an on/off switch.
#pragma once

#include "host/core/Delegate.h"
#include "host/runtime/Component.h"

namespace liftoff::host {

/// A switch with an on/off state. Owned by its scene object.
class Toggle : public Component {
public:
    /// Whether the switch is on.
    bool isOn() const { return on_; }
    /// Sets the state; the listeners hear a change.
    void SetIsOn(bool on) {
        if (on == on_) return;
        on_ = on;
        onValueChanged.Invoke(on_);
    }
    /// Listeners told the new state on every change.
    Event<void(bool)> onValueChanged;

private:
    bool on_ = false;
};

}  // namespace liftoff::host
