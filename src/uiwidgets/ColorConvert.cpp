/*
 * Turns float colours into byte colours by putting each of the four channels through the same
 * clamp and rounding.
 */
#include "uiwidgets/ColorConvert.h"

#include <cmath>

namespace liftoff {
namespace {

std::uint8_t Channel(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 1.0f) return 255;
    const float scaled = v * 255.0f;
    float whole = std::floor(scaled);
    const float rest = scaled - whole;
    // An input of 0.5 scales to 127.5; 127 is odd, so the result is 128.
    if (rest > 0.5f || (rest == 0.5f && std::fmod(whole, 2.0f) != 0.0f)) whole += 1.0f;
    return static_cast<std::uint8_t>(whole);
}

}  // namespace

host::Color32 ColorConvert::ToColor32(host::Color c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

}  // namespace liftoff
