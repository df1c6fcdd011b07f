// Lights: a light component with its colour, intensity and the record of how it was baked, which tells
// the renderer whether the light's contribution is already in the lightmaps and how it mixes with them.
#pragma once

#include <cstdint>

#include "host/runtime/Component.h"
#include "host/math/Color.h"

namespace liftoff::host {

/// How a light is baked, with the engine's codes.
enum class LightmapBakeType : std::int32_t { Mixed = 1, Baked = 2, Realtime = 4 };

/// How a mixed light combines with the lightmaps, with the engine's codes.
enum class MixedLightingMode : std::int32_t { IndirectOnly = 0, Subtractive = 1, Shadowmask = 2 };

/// What the bake left for a light. A value type.
struct LightBakingOutput {
    /// Index of the light in the light-probe occlusion data (-1: none).
    std::int32_t probeOcclusionLightIndex = -1;
    /// Channel of the shadow mask holding this light's occlusion (-1: none).
    std::int32_t occlusionMaskChannel = -1;
    LightmapBakeType lightmapBakeType = LightmapBakeType::Realtime;
    MixedLightingMode mixedLightingMode = MixedLightingMode::IndirectOnly;
    /// Whether the light has been baked at all.
    bool isBaked = false;

    constexpr friend bool operator==(const LightBakingOutput&, const LightBakingOutput&) = default;
};

/// A light on a scene object. Owned by its scene object.
class Light : public Component {
public:
    Color LightColor() const { return color_; }
    void SetLightColor(Color color) { color_ = color; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }

    /// The bake record (not baked, real-time, by default).
    LightBakingOutput BakingOutput() const { return bakingOutput_; }
    void SetBakingOutput(LightBakingOutput output) { bakingOutput_ = output; }

private:
    Color color_{1, 1, 1, 1};
    float intensity_ = 1;
    LightBakingOutput bakingOutput_;
};

}  // namespace liftoff::host
