#include "host/uikit/MeshEffect.h"

#include "host/runtime/SceneObject.h"
#include "host/uikit/Graphic.h"

namespace liftoff::host {

Graphic* BaseMeshEffect::graphic() const { return GetSceneObject().GetComponent<Graphic>(); }

void BaseMeshEffect::OnEnable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace liftoff::host
