#include "host/uikit/Slider.h"

#include <cmath>

namespace liftoff::host {

void Slider::SetValue(float value) {
    if (std::isnan(value)) value = 0.0f;
    value_ = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

}  // namespace liftoff::host
