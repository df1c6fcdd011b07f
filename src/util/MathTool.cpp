#include "util/MathTool.h"

#include <cmath>

namespace liftoff {

namespace {
float Distance(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}
}  // namespace

bool MathTool::pointInTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float x, float y) {
    const float det = (x1 - x3) * (y2 - y3) + (x3 - x2) * (y1 - y3);
    const float b = ((y3 - y1) * (x - x3) + (x1 - x3) * (y - y3)) / det;
    if (!(b >= 0.0f && b <= 1.0f)) return false;  // also NaN
    const float a = ((y2 - y3) * (x - x3) + (x3 - x2) * (y - y3)) / det;
    if (!(a >= 0.0f && a <= 1.0f)) return false;
    const float c = (1.0f - a) - b;
    return c >= 0.0f && c <= 1.0f;
}

bool MathTool::PosInTriangle(host::Vector2 point, host::Vector2 v0, host::Vector2 v1, host::Vector2 v2) {
    return pointInTriangle(v0.x, v0.y, v1.x, v1.y, v2.x, v2.y, point.x, point.y);
}

bool MathTool::RectIntersect(const Rectangle& rect1, const Rectangle& rect2) {
    return std::fabs(rect2.x - rect1.x) <= rect1.w * 0.5f + rect2.w * 0.5f &&
           std::fabs(rect2.y - rect1.y) <= rect1.h * 0.5f + rect2.h * 0.5f;
}

bool MathTool::CircleIntersect(const Circle& circle1, const Circle& circle2) {
    return Distance(circle1.x, circle1.y, circle2.x, circle2.y) <= circle1.r + circle2.r;
}

bool MathTool::PosInRect(host::Vector2 Pos, const Rectangle& rect) {
    return rect.x - rect.w * 0.5f <= Pos.x && Pos.x <= rect.x + rect.w * 0.5f && rect.y - rect.h * 0.5f <= Pos.y &&
           Pos.y <= rect.y + rect.h * 0.5f;
}

bool MathTool::PosInCircle(host::Vector2 Pos, const Circle& circle) {
    return Distance(circle.x, circle.y, Pos.x, Pos.y) <= circle.r;
}

bool MathTool::RectCircleIntersect(const Rectangle& rect, const Circle& circle) {
    if (!(rect.w >= 0.0f && rect.h >= 0.0f && circle.r >= 0.0f)) return false;  // also NaN
    const float left = rect.x - rect.w * 0.5f;
    const float right = rect.x + rect.w * 0.5f;
    const float bottom = rect.y - rect.h * 0.5f;
    const float top = rect.y + rect.h * 0.5f;
    const float nearestX = circle.x < left ? left : (circle.x > right ? right : circle.x);
    const float nearestY = circle.y < bottom ? bottom : (circle.y > top ? top : circle.y);
    return Distance(circle.x, circle.y, nearestX, nearestY) <= circle.r;
}

float MathTool::CalcTwoPointDis(host::Vector2 p1, host::Vector2 p2) {
    return std::sqrt((p2.y - p1.y) * (p2.y - p1.y) + (p2.x - p1.x) * (p2.x - p1.x));
}

}  // namespace liftoff
