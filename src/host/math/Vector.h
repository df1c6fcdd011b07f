// The engine's single-precision vectors (value types), as scene positions and UI sizes use them.
#pragma once

namespace liftoff::host {

/// A 2D float vector.
struct Vector2 {
    float x = 0;
    float y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
    constexpr friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
    constexpr friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
    /// Exact component equality.
    constexpr friend bool operator==(Vector2, Vector2) = default;
};

/// A 3D float vector.
struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    constexpr friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    constexpr friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    /// Exact component equality.
    constexpr friend bool operator==(Vector3, Vector3) = default;
};

}  // namespace liftoff::host
