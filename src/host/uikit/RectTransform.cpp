#include "host/uikit/RectTransform.h"

#include <cmath>

#include "host/runtime/SceneObject.h"

namespace liftoff::host {

Rect RectTransform::rect() const {
    Vector2 parentSize{};
    if (const SceneObject* parent = GetSceneObject().Parent())
        if (const auto* parentRect = parent->GetComponent<RectTransform>();
            parentRect != nullptr && parentRect != this) {
            const Rect r = parentRect->rect();
            parentSize = {r.width, r.height};
        }
    const float w = sizeDelta.x + (anchorMax.x - anchorMin.x) * parentSize.x;
    const float h = sizeDelta.y + (anchorMax.y - anchorMin.y) * parentSize.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera*,
                                                       Vector2& local) {
    const float sx = rect.localScale.x;
    const float sy = rect.localScale.y;
    if (sx == 0.0f || sy == 0.0f) return false;
    const Vector2 p{(screenPoint.x - rect.position.x) / sx, (screenPoint.y - rect.position.y) / sy};
    if (std::isnan(p.x) || std::isnan(p.y)) return false;
    local = p;
    return true;
}

}  // namespace liftoff::host
