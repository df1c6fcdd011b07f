// The placement of a scene object: local position, rotation and scale relative to its parent's
// Transform (the scene root when the parent has none). Added on demand with
// SceneObject::AddComponent<Transform>(); Transform::Of finds or adds it.
#pragma once

#include "host/runtime/Component.h"
#include "host/math/Quaternion.h"
#include "host/math/Vector.h"

namespace liftoff::host {

/// Position, rotation and scale of a scene object. Owned by its scene object.
class Transform : public Component {
public:
    /// The Transform of `object`, added when it has none.
    static Transform& Of(SceneObject& object);

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q; }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    /// Local rotation as Euler angles in degrees.
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }

    /// The Transform of the nearest ancestor object that has one, or null.
    Transform* ParentTransform() const;
    /// World position through the parent chain.
    Vector3 Position() const;
    /// Moves the object so that its world position is `p` (local position through the parents).
    void SetPosition(Vector3 p);
    /// World rotation through the parent chain.
    Quaternion Rotation() const;
    /// World scale as the product of the local scales (rotation ignored).
    Vector3 LossyScale() const;
    /// The object's own axes in world space.
    Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
    Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
    Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }

private:
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
};

}  // namespace liftoff::host
