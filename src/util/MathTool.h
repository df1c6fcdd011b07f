// Plane tests of points, rectangles, circles and triangles, in single precision. Every comparison is
// inclusive (touching shapes intersect, a point on an edge is inside) and any NaN input answers false.
//
// MathTool is also a scene component whose public fields name the scene objects and sizes of its test
// shapes; its start and per-frame steps do nothing.
#pragma once

#include "host/core/Object.h"
#include "host/runtime/Component.h"
#include "host/runtime/SceneObject.h"
#include "host/math/Vector.h"
#include "util/Circle.h"
#include "util/Rectangle.h"

namespace liftoff {

/// Plane geometry tests (static) and the component that holds test shapes.
class MathTool : public host::Component {
public:
    MathTool() = default;

    /// Whether `point` lies in the triangle v0, v1, v2 (edges and corners included; either winding).
    /// A degenerate triangle contains no point.
    static bool PosInTriangle(host::Vector2 point, host::Vector2 v0, host::Vector2 v1, host::Vector2 v2);
    /// Whether the rectangles overlap or touch.
    static bool RectIntersect(const Rectangle& rect1, const Rectangle& rect2);
    /// Whether the circles overlap or touch.
    static bool CircleIntersect(const Circle& circle1, const Circle& circle2);
    /// Whether `Pos` lies in the rectangle, edges included (none for a negative width or height).
    static bool PosInRect(host::Vector2 Pos, const Rectangle& rect);
    /// Whether `Pos` lies in the circle, the rim included.
    static bool PosInCircle(host::Vector2 Pos, const Circle& circle);
    /// Whether the rectangle (centre, full width and height) and the circle overlap or touch: the point
    /// of the rectangle nearest the circle's centre lies within the radius. A rectangle with a negative
    /// size or a circle with a negative radius meets nothing.
    static bool RectCircleIntersect(const Rectangle& rect, const Circle& circle);
    /// The distance of the two points.
    static float CalcTwoPointDis(host::Vector2 p1, host::Vector2 p2);

    /// The scene objects whose positions the test shapes use (not owned; empty when unset or destroyed).
    host::WeakRef<host::SceneObject> p;
    host::WeakRef<host::SceneObject> p2;
    host::WeakRef<host::SceneObject> v0;
    host::WeakRef<host::SceneObject> v1;
    host::WeakRef<host::SceneObject> v2;
    host::WeakRef<host::SceneObject> circleCenter;
    host::WeakRef<host::SceneObject> circleCenter2;
    host::WeakRef<host::SceneObject> rectangleCenter;
    host::WeakRef<host::SceneObject> rectangleCenter2;
    /// Radii of the two circles.
    float circleR = 0;
    float circle2R = 0;
    /// Width and height of the two boxes.
    host::Vector2 RectSize;
    host::Vector2 RectSize2;

private:
    static bool pointInTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float x, float y);
};

}  // namespace liftoff
