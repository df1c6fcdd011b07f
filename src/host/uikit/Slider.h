// A UI slider used as a progress bar: a component holding a value from 0 to 1.
#pragma once

#include "host/runtime/Component.h"

namespace liftoff::host {

/// A horizontal bar filled to its value. Owned by its scene object.
class Slider : public Component {
public:
    /// The value, always within 0..1.
    float Value() const { return value_; }
    /// Sets the value, clamped to 0..1. NaN has no place on the bar and sets 0; infinities clamp to
    /// the nearer end.
    void SetValue(float value);

private:
    float value_ = 0.0f;
};

}  // namespace liftoff::host
