/*
 * Rebuilds the whole layer stack on each Update from the object's current Transform, so moving,
 * turning or scaling the object carries the clouds along. The material's values are set before the
 * layers are drawn with it.
 */
#include "enginetools/CloudsVolume.h"

#include "host/core/Errors.h"
#include "host/runtime/SceneObject.h"
#include "host/runtime/Transform.h"
#include "host/render/Graphics.h"

namespace liftoff {

void CloudsVolume::Update() {
    if (cloudsMaterial == nullptr) throw host::NullReferenceException();
    host::Transform& transform = host::Transform::Of(GetSceneObject());
    const host::Vector3 position = transform.Position();
    cloudsMaterial->SetFloat("_cloudsPosition", position.y);
    cloudsMaterial->SetFloat("_cloudsHeight", volumeSize);
    // This also guards the division below and keeps a negative count from becoming a huge vector
    // size.
    if (volumeSamples < 1) return;  // no layers: nothing to draw
    // With the defaults the spacing is 500 / 50 * 0.5 = 5, so the top layer lies 125 above the
    // object and the last (i = 49) 120 below it.
    volumeOffset = volumeSize / static_cast<float>(volumeSamples) * 0.5f;
    const host::Vector3 up{0, 1, 0};
    const host::Vector3 top = position + up * (volumeOffset * static_cast<float>(volumeSamples) * 0.5f);
    matrices = std::vector<host::Matrix4x4>(static_cast<std::size_t>(volumeSamples));
    const host::Quaternion rotation = transform.Rotation();
    const host::Vector3 scale = transform.LocalScale();
    for (std::int32_t i = 0; i < volumeSamples; ++i) {
        const host::Vector3 layer = top - up * (volumeOffset * static_cast<float>(i));
        matrix = host::Matrix4x4::TRS(layer, rotation, scale);
        matrices[static_cast<std::size_t>(i)] = matrix;
        host::Graphics::DrawMesh(quadMesh, matrix, cloudsMaterial, 0);
    }
    host::Graphics::DrawMeshInstanced(quadMesh, 0, cloudsMaterial, matrices);
}

}  // namespace liftoff
