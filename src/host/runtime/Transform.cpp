/*
 * Derives world placement on demand by recursing through the nearest ancestors that have a
 * Transform; nothing is cached, so a changed ancestor shows in the next read.
 */
#include "host/runtime/Transform.h"

#include "host/runtime/SceneObject.h"

namespace liftoff::host {

Transform& Transform::Of(SceneObject& object) {
    if (auto* t = object.GetComponent<Transform>()) return *t;
    return object.AddComponent<Transform>();
}

Transform* Transform::ParentTransform() const {
    for (SceneObject* p = GetSceneObject().Parent(); p != nullptr; p = p->Parent())
        if (auto* t = p->GetComponent<Transform>()) return t;
    return nullptr;
}

Vector3 Transform::Position() const {
    const Transform* parent = ParentTransform();
    if (parent == nullptr) return localPosition_;
    // Scale applies first, then rotation, then translation. With an unrotated parent at x 10 and
    // scale 2, local x 1 gives world x 12.
    Vector3 s = parent->LossyScale();
    Vector3 scaled{localPosition_.x * s.x, localPosition_.y * s.y, localPosition_.z * s.z};
    return parent->Position() + parent->Rotation() * scaled;
}

void Transform::SetPosition(Vector3 p) {
    const Transform* parent = ParentTransform();
    if (parent == nullptr) {
        localPosition_ = p;
        return;
    }
    // Undoes Position in reverse order: world x 12 minus 10 is 2, divided by scale 2 gives local x
    // 1.
    Vector3 local = parent->Rotation().Inverse() * (p - parent->Position());
    Vector3 s = parent->LossyScale();
    // An axis with zero scale cannot be inverted, so its local coordinate becomes 0 instead of
    // infinity or NaN.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    localPosition_ = {div(local.x, s.x), div(local.y, s.y), div(local.z, s.z)};
}

Quaternion Transform::Rotation() const {
    const Transform* parent = ParentTransform();
    // The parent's rotation stands on the left, so the local rotation applies first.
    return parent == nullptr ? localRotation_ : parent->Rotation() * localRotation_;
}

Vector3 Transform::LossyScale() const {
    const Transform* parent = ParentTransform();
    if (parent == nullptr) return localScale_;
    Vector3 s = parent->LossyScale();
    return {s.x * localScale_.x, s.y * localScale_.y, s.z * localScale_.z};
}

}  // namespace liftoff::host
