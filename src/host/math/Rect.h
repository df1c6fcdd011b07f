// An axis-aligned rectangle by position (its minimum corner) and size, and a 4D float vector.
#pragma once

#include "host/math/Vector.h"

namespace liftoff::host {

/// A rectangle: x, y is its minimum corner; width and height may be negative. A value type.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr float xMin() const { return width < 0 ? x + width : x; }
    constexpr float yMin() const { return height < 0 ? y + height : y; }
    constexpr float xMax() const { return width < 0 ? x : x + width; }
    constexpr float yMax() const { return height < 0 ? y : y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    /// Whether `p` lies inside, the minimum edges included and the maximum edges excluded.
    constexpr bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    constexpr friend bool operator==(Rect, Rect) = default;
};

/// A 4D float vector. A value type.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr friend bool operator==(Vector4, Vector4) = default;
};

}  // namespace liftoff::host
