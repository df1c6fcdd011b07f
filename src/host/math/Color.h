// Colours: Color with float channels (0..1 nominal), Color32 with byte channels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace liftoff::host {

/// An RGBA colour with single-precision channels. A value type.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    constexpr friend bool operator==(Color, Color) = default;
    constexpr friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    constexpr friend Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    constexpr friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    /// Linear blend from `x` (t = 0) to `y` (t = 1); t is clamped to 0..1.
    static Color Lerp(Color x, Color y, float t) {
        t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

/// An RGBA colour with byte channels. A value type.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_),
          g(g_),
          b(b_),
          a(a_) {}
    constexpr friend bool operator==(Color32, Color32) = default;
    /// Each channel clamped to 0..1, times 255, rounded to nearest (NaN gives 0).
    static Color32 From(Color c) {
        auto ch = [](float v) -> std::uint8_t {
            if (!(v > 0)) return 0;
            if (v >= 1) return 255;
            return static_cast<std::uint8_t>(std::lround(v * 255.0f));
        };
        return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
    }
    Color ToColor() const {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                static_cast<float>(a) / 255.0f};
    }
};

}  // namespace liftoff::host
