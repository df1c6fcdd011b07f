#include "uiwidgets/CircleImage.h"

#include <cmath>
#include <limits>

#include "host/math/FloatToInt.h"
#include "host/uikit/RectTransform.h"
#include "uiwidgets/ColorConvert.h"

namespace liftoff {
namespace {

int Truncate(float v) { return host::TruncateToInt(v); }

}  // namespace

void CircleImage::OnPopulateMesh(host::VertexHelper& vh) {
    vh.Clear();
    _vertexList = {};
    AddVertex(vh, segements);
    AddTriangle(vh, segements);
}

void CircleImage::AddVertex(host::VertexHelper& vh, int segs) {
    host::RectTransform& rt = rectTransform();
    const host::Rect rect = rt.rect();
    const float w = rect.width;
    const float h = rect.height;
    const int r = Truncate(showPercent * static_cast<float>(segs));

    const host::Vector4 uv = activeSprite() ? activeSprite()->OuterUV() : host::Vector4{};
    const float uvW = uv.z - uv.x;
    const float uvH = uv.w - uv.y;
    const host::Vector2 uvCenter{(uv.x + uv.z) * 0.5f, (uv.y + uv.w) * 0.5f};
    const host::Vector2 uvScale{uvW / w, uvH / h};

    const float radius = w * 0.5f;
    const host::Vector2 origin{(0.5f - rt.pivot.x) * w, (0.5f - rt.pivot.y) * h};
    vh.AddVert(GetUIVertex(GetOriginColor(), {origin.x, origin.y, 0}, {0, 0}, uvCenter, uvScale));

    // counted in 64 bits: a share far above 1 saturates r at the largest int
    const long long limit = r == 0 ? 0 : static_cast<long long>(r) + 1;
    const host::Color32 shown = ColorConvert::ToColor32(GetColor());
    float angle = 0.0f;
    const float step = 6.2831855f / static_cast<float>(segs);
    for (long long i = 0; i <= segs; ++i) {
        const host::Vector2 p{radius * std::cos(angle), radius * std::sin(angle)};
        const host::Color32 col = i < limit ? shown : hideColor;
        const host::Vector3 pos{origin.x + p.x, origin.y + p.y, 0};
        vh.AddVert(GetUIVertex(col, pos, p, uvCenter, uvScale));
        _vertexList.push_back(pos);
        angle += step;
    }
}

void CircleImage::AddTriangle(host::VertexHelper& vh, int realSegements) {
    for (int i = 1; i <= realSegements; ++i) vh.AddTriangle(i, 0, i + 1);
}

host::Color32 CircleImage::GetOriginColor() const {
    const host::Color hide = hideColor.ToColor();
    const host::Color32 d8 =
        ColorConvert::ToColor32(host::Color(1.0f - hide.r, 1.0f - hide.g, 1.0f - hide.b, 1.0f - hide.a) * showPercent);
    auto add = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a + b) % 256); };
    return {add(hideColor.r, d8.r), add(hideColor.g, d8.g), add(hideColor.b, d8.b), 255};
}

host::UIVertex CircleImage::GetUIVertex(host::Color32 col, host::Vector3 pos, host::Vector2 uvPos,
                                        host::Vector2 uvCenter, host::Vector2 uvScale) {
    host::UIVertex v;
    v.position = pos;
    v.color = col;
    v.uv0 = {uvPos.x * uvScale.x + uvCenter.x, uvPos.y * uvScale.y + uvCenter.y, 0, 0};
    return v;
}

bool CircleImage::IsRaycastLocationValid(host::Vector2 screenPoint, const host::Camera* eventCamera) {
    host::Vector2 local{};
    host::RectTransform::ScreenPointToLocalPointInRectangle(rectTransform(), screenPoint, eventCamera, local);
    return GetCrossPointNum(local, _vertexList) % 2 == 1;
}

int CircleImage::GetCrossPointNum(host::Vector2 localPoint, const std::vector<host::Vector3>& vertexList) {
    int count = 0;
    const std::size_t n = vertexList.size();
    for (std::size_t i = 0; i < n; ++i) {
        const host::Vector3 v1 = vertexList[i];
        const host::Vector3 v2 = vertexList[(i + 1) % n];
        if (IsYInRang(localPoint, v1, v2) && localPoint.x < GetX(v1, v2, localPoint.y)) ++count;
    }
    return count;
}

bool CircleImage::IsYInRang(host::Vector2 localPoint, host::Vector3 vert1, host::Vector3 vert2) {
    // half-open: an edge holds its lower end's height but not its upper end's, so a ray through a
    // vertex crosses exactly one of the two edges that meet there when they run on up
    return (vert1.y > localPoint.y) != (vert2.y > localPoint.y);
}

float CircleImage::GetX(host::Vector3 vert1, host::Vector3 vert2, float y) {
    const float k = (vert1.y - vert2.y) / (vert1.x - vert2.x);
    return vert1.x + (y - vert1.y) / k;
}

}  // namespace liftoff
