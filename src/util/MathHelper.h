// Angle conversion for fixed-point angles and an integer clamp.
#pragma once

#include <cstdint>

#include "host/math/FP.h"

namespace liftoff {

/// Static math helpers.
class MathHelper {
public:
    MathHelper() = delete;

    /// `angel` degrees in radians: angel * FP(Deg2Rad), in fixed point (the constant converted from
    /// single precision).
    static host::FP ConvDeg2Rad(host::FP angel);
    /// `min` when value < min, else `max` when value > max, else `value` (the lower bound first).
    static std::int32_t Clamp(std::int32_t value, std::int32_t min, std::int32_t max);

private:
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr float Rad2Deg = 57.29578f;
};

}  // namespace liftoff
