// The engine-wide baked lighting: the list of lightmaps that renderers index (Renderer::LightmapIndex)
// and how they are read (directional or not). The list holds its textures alive.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace liftoff::host {

class Texture2D;

/// One entry of the lightmap list: a colour map with its direction map and shadow mask, either of
/// which may be null. A value type sharing its textures.
struct LightmapData {
    std::shared_ptr<Texture2D> lightmapColor;
    std::shared_ptr<Texture2D> lightmapDir;
    std::shared_ptr<Texture2D> shadowMask;

    friend bool operator==(const LightmapData&, const LightmapData&) = default;
};

/// How the lightmaps are read, with the engine's codes.
enum class LightmapsMode : std::int32_t { NonDirectional = 0, CombinedDirectional = 1 };

/// Static lightmap state. Main thread only.
class LightmapSettings {
public:
    /// The current lightmap list, as a copy (empty at start-up).
    static std::vector<LightmapData> Lightmaps();
    /// Replaces the lightmap list.
    static void SetLightmaps(std::vector<LightmapData> lightmaps);
    /// The lightmap mode (NonDirectional at start-up).
    static LightmapsMode Mode();
    static void SetMode(LightmapsMode mode);
    /// How many times the list has been replaced (tests).
    static std::int64_t LightmapsWriteCount();
    /// Empties the list and restores the start-up mode (tests).
    static void ResetForTests();
};

}  // namespace liftoff::host
