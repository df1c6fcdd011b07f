// Colour conversions shared by the UI graphics.
#pragma once

#include "host/math/Color.h"

namespace liftoff {

/// Colour conversions with the rounding the UI graphics use.
class ColorConvert {
public:
    /// Each channel clamped to 0..1, times 255, rounded to the nearest integer with halves to even
    /// (NaN gives 0).
    static host::Color32 ToColor32(host::Color c);
};

}  // namespace liftoff
