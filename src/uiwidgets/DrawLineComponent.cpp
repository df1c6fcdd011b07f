/*
 * Turns stored polylines into quads and samples cubic curves into point lists. On a rebuild,
 * OnPopulateMesh walks the queued lines, each line converts the colour once and hands its
 * consecutive point pairs to the segment drawer, which emits one quad per pair through a shared
 * scratch array. The curve helpers stand apart from that path: they only fill a caller's list, and
 * nothing here feeds their result into a line.
 */
#include "uiwidgets/DrawLineComponent.h"

#include <cmath>
#include <limits>

#include "host/core/Errors.h"
#include "host/math/FloatToInt.h"
#include "uiwidgets/ColorConvert.h"

namespace liftoff::Vorn {
namespace {

using host::Vector3;

float Magnitude(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

Vector3 Normalize(Vector3 v) {
    const float m = Magnitude(v);
    // Vectors too short to have a dependable direction, and NaN lengths, give zero instead of a
    // division by almost nothing.
    if (!(m > 1e-5f)) return {};
    return {v.x / m, v.y / m, v.z / m};
}

// Compares squared distance, so points closer than about 1e-5 count as equal, the same scale at
// which Normalize gives up.
bool Same(Vector3 a, Vector3 b) {
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}

// Truncation toward zero as the segment count needs it: NaN gives 0, +infinity the lowest value,
// finite values beyond the range saturate.
int ToSegments(float v) {
    if (std::isinf(v)) return std::numeric_limits<int>::min();
    return host::TruncateToInt(v);
}

}  // namespace

void DrawLineComponent::Line::DrawLine(host::VertexHelper& vh, float _size, host::Color _lineColor) const {
    const host::Color32 color = ColorConvert::ToColor32(_lineColor);
    // Writing the test as i + 1 < size keeps an empty list from wrapping the unsigned count.
    for (std::size_t i = 0; i + 1 < dataPoints.size(); ++i)
        UIDrawLine::DrawLine(vh, {dataPoints[i].x, dataPoints[i].y, 0}, {dataPoints[i + 1].x, dataPoints[i + 1].y, 0},
                             _size, color);
}

std::array<host::UIVertex, 4>& DrawLineComponent::UIDrawLine::vertex() {
    static std::array<host::UIVertex, 4> quad{};
    return quad;
}

void DrawLineComponent::UIDrawLine::DrawLine(host::VertexHelper& vh, Vector3 p1, Vector3 p2, float size,
                                             host::Color32 color) {
    if (Same(p1, p2)) return;
    const Vector3 d = p2 - p1;
    // The normal is the direction turned clockwise in the plane. For (0,0) to (10,0) with size 1
    // it is (0,-1), the far end moves to x = 11, and the corners are (0,1), (11,1), (11,-1),
    // (0,-1).
    const Vector3 n = Normalize({d.y, -d.x, 0});
    const Vector3 u = Normalize(d);
    const Vector3 o = n * size;
    const Vector3 e = p2 + u * size;
    const Vector3 corners[4] = {p1 - o, e - o, e + o, p1 + o};
    auto& quad = vertex();
    for (std::size_t i = 0; i < 4; ++i) {
        // The array outlives the call, so each vertex is reset before its position and colour are
        // set.
        quad[i] = host::UIVertex{};
        quad[i].position = corners[i];
        quad[i].color = color;
    }
    vh.AddUIVertexQuad(quad);
}

void DrawLineComponent::UIDrawLine::GetBezierList(std::vector<Vector3>* posList, Vector3 sp, Vector3 ep, Vector3 lsp,
                                                  Vector3 nep, float smoothness, float k) {
    if (posList == nullptr) throw host::NullReferenceException();
    const float arm = std::fabs(sp.x - ep.x) / k;
    // A neighbour equal to its own endpoint means the curve has no neighbour there; the control
    // point then falls on the endpoint.
    const Vector3 cp = Same(lsp, sp) ? sp : sp + Normalize(ep - lsp) * arm;
    const Vector3 cp2 = Same(nep, ep) ? ep : ep - Normalize(nep - sp) * arm;
    const float dist = Magnitude(ep - sp);
    const float s = smoothness > 0 ? smoothness : 2.0f;
    int segment = ToSegments(dist / s);
    // Reached when the curve is shorter than one step: length 8 with smoothness 10 gives 0, then
    // 16 segments.
    if (segment <= 0) segment = ToSegments(2 * dist);
    if (segment <= 4) segment = 4;
    GetBezierList2(posList, sp, ep, segment, cp, cp2);
}

void DrawLineComponent::UIDrawLine::GetBezierList2(std::vector<Vector3>* posList, Vector3 sp, Vector3 ep, int segment,
                                                   Vector3 cp, Vector3 cp2) {
    if (posList == nullptr) throw host::NullReferenceException();
    posList->clear();
    // Widened before adding 1, so the largest int cannot overflow.
    const long long wanted = static_cast<long long>(segment) + 1;
    if (wanted > 0 && posList->capacity() < static_cast<std::size_t>(wanted))
        posList->reserve(static_cast<std::size_t>(wanted));
    for (int i = 0; i < segment; ++i)
        posList->push_back(GetBezier2(static_cast<float>(i) / static_cast<float>(segment), sp, cp, cp2, ep));
    // Appended as given, so the end carries no rounding error; with a segment count of zero or
    // less it is the only point.
    posList->push_back(ep);
}

Vector3 DrawLineComponent::UIDrawLine::GetBezier2(float t, Vector3 sp, Vector3 p1, Vector3 p2, Vector3 ep) {
    t = std::isnan(t) ? 0.0f : (t < 0 ? 0.0f : (t > 1 ? 1.0f : t));
    const float u = 1 - t;
    return sp * (u * u * u) + p1 * (3 * t * u * u) + p2 * (3 * t * t * u) + ep * (t * t * t);
}

void DrawLineComponent::AddLine(host::Vector2 _start, host::Vector2 _end) {
    auto line = std::make_shared<Line>();
    line->AddLine(_start);
    // From (0,0) to (5,3) the elbow is (0,3): vertical first, then horizontal.
    if (_start.x != _end.x) line->AddLine({_start.x, _end.y});
    line->AddLine(_end);
    lineQue.push_back(std::move(line));
}

void DrawLineComponent::OnPopulateMesh(host::VertexHelper& vh) {
    vh.Clear();
    for (const auto& line : lineQue) {
        if (!line) throw host::NullReferenceException();
        line->DrawLine(vh, size, lineColor);
    }
}

}  // namespace liftoff::Vorn
