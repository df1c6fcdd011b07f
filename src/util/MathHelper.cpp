#include "util/MathHelper.h"

namespace liftoff {

host::FP MathHelper::ConvDeg2Rad(host::FP angel) {
    static const host::FP deg2Rad(Deg2Rad);
    return angel * deg2Rad;
}

std::int32_t MathHelper::Clamp(std::int32_t value, std::int32_t min, std::int32_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

}  // namespace liftoff
