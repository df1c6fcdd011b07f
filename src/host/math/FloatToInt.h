// Float to integer conversion that is defined for every input.
#pragma once

#include <cmath>
#include <limits>

namespace liftoff::host {

/// `v` truncated toward zero; NaN gives 0 and values past the 32-bit range saturate at its ends.
inline int TruncateToInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace liftoff::host
