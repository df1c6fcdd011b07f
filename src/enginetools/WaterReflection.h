// Keeps a reflection probe mirrored below the water plane y = 0 under the camera object that carries
// this component: the probe's world position is (x, -|y|, z) of the object's, every frame.
#pragma once

#include "host/core/Object.h"
#include "host/runtime/Component.h"
#include "host/runtime/Transform.h"

namespace liftoff {

/// The water-reflection component. Owned by its scene object; `probe` is set by the scene.
class WaterReflection : public host::Component {
public:
    /// The probe that is moved (weak: a destroyed probe is no longer moved).
    host::WeakRef<host::Transform> probe;

protected:
    void Start() override;
    void Update() override;

private:
    host::WeakRef<host::Transform> playerCamera;
};

}  // namespace liftoff
