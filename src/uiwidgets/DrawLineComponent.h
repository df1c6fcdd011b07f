// A UI graphic that draws polylines of one colour and width, each segment as a quad of its own, with
// helpers for L-shaped connectors and sampled cubic Bezier curves.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/math/Color.h"
#include "host/math/Vector.h"
#include "host/uikit/Graphic.h"
#include "host/uikit/UIVertex.h"

namespace liftoff::Vorn {

/// The two kinds of line (not read by the drawing).
enum class LineType : std::int32_t { Straight = 0, Smooth = 1 };

/// Draws every line of `lineQue` at each rebuild of its geometry. Owned by its scene object; shares
/// its lines with whoever keeps them. Adding or clearing lines draws nothing until the caller marks
/// the vertices dirty and the geometry is rebuilt.
class DrawLineComponent : public host::Graphic {
public:
    /// A polyline: its points in order.
    class Line {
    public:
        /// Appends a point.
        void AddLine(host::Vector2 _pos) { dataPoints.push_back(_pos); }
        /// Adds one quad per pair of consecutive points (fewer than two points draw nothing).
        void DrawLine(host::VertexHelper& vh, float _size, host::Color _lineColor) const;
        /// The points, read-only.
        const std::vector<host::Vector2>& DataPoints() const { return dataPoints; }

    protected:
        std::vector<host::Vector2> dataPoints;
    };

    /// Segment drawing and curve sampling. The segment quad is one shared scratch array: main thread,
    /// one segment at a time.
    class UIDrawLine {
    public:
        /// Adds the quad of the segment p1 → p2: 2 × size wide, reaching `size` beyond p2; nothing when
        /// the points are equal.
        static void DrawLine(host::VertexHelper& vh, host::Vector3 p1, host::Vector3 p2, float size,
                             host::Color32 color);
        /// Fills `posList` with points of the curve sp → ep whose tangents follow the neighbours `lsp`
        /// (before sp) and `nep` (after ep); at least 4 segments. A null list: NullReferenceException.
        static void GetBezierList(std::vector<host::Vector3>* posList, host::Vector3 sp, host::Vector3 ep,
                                  host::Vector3 lsp, host::Vector3 nep, float smoothness = 2, float k = 2);
        /// Fills `posList` with `segment` + 1 points of the cubic curve sp, cp, cp2, ep (the last is ep).
        static void GetBezierList2(std::vector<host::Vector3>* posList, host::Vector3 sp, host::Vector3 ep, int segment,
                                   host::Vector3 cp, host::Vector3 cp2);
        /// The point of the cubic curve at t (clamped to 0..1).
        static host::Vector3 GetBezier2(float t, host::Vector3 sp, host::Vector3 p1, host::Vector3 p2,
                                        host::Vector3 ep);

    private:
        static std::array<host::UIVertex, 4>& vertex();
    };

    /// The lines, drawn in order.
    std::vector<std::shared_ptr<Line>> lineQue;
    /// Half the line width.
    float size = 1.0f;
    /// Colour of every line (the graphic's own colour is not used).
    host::Color lineColor{0, 0, 0, 1};

    /// Appends the connector _start → (_start.x, _end.y) → _end (the elbow only when the x differ).
    void AddLine(host::Vector2 _start, host::Vector2 _end);
    /// Removes every line.
    void Clear() { lineQue.clear(); }

protected:
    /// Clears `vh` and draws every line; a null line: NullReferenceException.
    void OnPopulateMesh(host::VertexHelper& vh) override;
};

}  // namespace liftoff::Vorn
