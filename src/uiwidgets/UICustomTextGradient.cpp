#include "uiwidgets/UICustomTextGradient.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/runtime/SceneObject.h"
#include "host/uikit/Label.h"

namespace liftoff {

void UICustomTextGradient::Awake() {
    if (GetSceneObject().GetComponent<host::Label>() == nullptr) GetSceneObject().AddComponent<host::Label>();
}

host::Color32 UICustomTextGradient::Lerp(host::Color32 a, host::Color32 b, float t) {
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    auto ch = [t](std::uint8_t x, std::uint8_t y) {
        const float v = static_cast<float>(x) + static_cast<float>(static_cast<int>(y) - static_cast<int>(x)) * t;
        return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::trunc(v)), 0, 255));
    };
    return {ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

host::Color32 UICustomTextGradient::CenterColor(host::Color32 bc, host::Color32 tc, float time) const {
    if (center == 0.0f) return bc;
    if (center == 1.0f) return tc;
    const host::Color32 mid = Lerp(bottomColor, topColor, 0.5f);
    if (time < center) return Lerp(bottomColor, mid, time / center);
    return Lerp(mid, topColor, (time - center) / (1.0f - center));
}

void UICustomTextGradient::ModifyMesh(host::VertexHelper& vh) {
    if (!IsActive() || vh.CurrentVertCount() <= 0) return;
    std::vector<host::UIVertex> vertices(static_cast<std::size_t>(vh.CurrentVertCount()));
    for (int i = 0; i < vh.CurrentVertCount(); ++i) vh.PopulateUIVertex(vertices[static_cast<std::size_t>(i)], i);
    float top = vertices[0].position.y;
    float bottom = top;
    for (std::size_t i = 1; i < vertices.size(); ++i) {
        const float y = vertices[i].position.y;
        if (y > top) top = y;
        else if (y < bottom) bottom = y;
    }
    const float height = top - bottom;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        host::UIVertex& v = vertices[i];
        const float fraction = height == 0.0f ? 0.0f : (v.position.y - bottom) / height;
        v.color = CenterColor(bottomColor, topColor, fraction);
        vh.SetUIVertex(v, static_cast<int>(i));
    }
}

}  // namespace liftoff
