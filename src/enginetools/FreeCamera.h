// A free-flying camera steered with keyboard and mouse: WASD / arrows move along the object's own
// axes, Q / E along its up axis, R / F (Page Up / Page Down) along world up, Shift for the fast speed;
// the right mouse button held turns on mouse look, and the wheel zooms the object's camera.
#pragma once

#include "host/runtime/Component.h"

namespace liftoff {

/// The free-camera component. Owned by its scene object; moves the object's Transform and changes
/// the field of view of the Camera on the same object, when there is one.
class FreeCamera : public host::Component {
public:
    /// World units per second.
    float movementSpeed = 10;
    /// World units per second while Shift is held.
    float fastMovementSpeed = 100;
    /// Degrees per unit of mouse movement.
    float freeLookSensitivity = 3;

    /// Turns mouse look on: hides the cursor and locks it in place.
    void StartLooking();
    /// Turns mouse look off: shows the cursor and frees it.
    void StopLooking();
    /// Whether mouse look is on.
    bool IsLooking() const { return looking; }

protected:
    void Update() override;
    void OnDisable() override { StopLooking(); }

private:
    bool looking = false;
};

}  // namespace liftoff
