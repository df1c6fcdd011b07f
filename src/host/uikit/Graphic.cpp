#include "host/uikit/Graphic.h"

#include <array>

#include "host/runtime/SceneObject.h"
#include "host/uikit/CanvasRaycastFilter.h"
#include "host/uikit/MeshEffect.h"
#include "host/uikit/RectTransform.h"

namespace liftoff::host {

void Graphic::SetColor(Color color) {
    if (color == color_) return;
    color_ = color;
    SetVerticesDirty();
}

void Graphic::SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

RectTransform& Graphic::rectTransform() {
    if (auto* rt = GetSceneObject().GetComponent<RectTransform>()) return *rt;
    return GetSceneObject().AddComponent<RectTransform>();
}

void Graphic::SetVerticesDirty() {
    dirty_ = true;
    dirtyCallbacks_.Invoke();
}

void Graphic::Rebuild() {
    VertexHelper vh;
    OnPopulateMesh(vh);
    // index loop: an effect may add components
    const auto& components = GetSceneObject().Components();
    for (std::size_t i = 0; i < components.size(); ++i)
        if (auto* modifier = dynamic_cast<IMeshModifier*>(components[i].get())) modifier->ModifyMesh(vh);
    meshVertices_ = vh.Vertices();
    meshIndices_ = vh.Indices();
    dirty_ = false;
    ++rebuildCount_;
}

void Graphic::RebuildIfDirty() {
    if (dirty_) Rebuild();
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) {
    if (!IsActiveAndEnabled()) return false;
    const auto& components = GetSceneObject().Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c);
        if (filter == nullptr || !c->IsActiveAndEnabled()) continue;
        if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    }
    return true;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = rectTransform().rect();
    const Color32 c = Color32::From(color_);
    std::array<UIVertex, 4> quad{};
    const Vector3 corners[4] = {
        {r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    const Vector4 uvs[4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        quad[static_cast<std::size_t>(i)].position = corners[i];
        quad[static_cast<std::size_t>(i)].color = c;
        quad[static_cast<std::size_t>(i)].uv0 = uvs[i];
    }
    vh.AddUIVertexQuad(quad);
}

}  // namespace liftoff::host
