#include "host/uikit/Image.h"

#include <array>

#include "host/uikit/RectTransform.h"

namespace liftoff::host {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == sprite_) return;
    sprite_ = std::move(sprite);
    SetVerticesDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite == override_) return;
    override_ = std::move(sprite);
    SetVerticesDirty();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = rectTransform().rect();
    const Vector4 uv = activeSprite() ? activeSprite()->OuterUV() : Vector4{0, 0, 1, 1};
    const Color32 c = Color32::From(GetColor());
    std::array<UIVertex, 4> quad{};
    const Vector3 corners[4] = {
        {r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    const Vector4 uvs[4] = {{uv.x, uv.y, 0, 0}, {uv.x, uv.w, 0, 0}, {uv.z, uv.w, 0, 0}, {uv.z, uv.y, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        quad[i].position = corners[i];
        quad[i].color = c;
        quad[i].uv0 = uvs[i];
    }
    vh.AddUIVertexQuad(quad);
}

}  // namespace liftoff::host
