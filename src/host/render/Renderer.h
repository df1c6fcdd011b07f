// Renderers: the component that draws an object's mesh with its materials. Besides the materials it
// carries the object's baked-lighting placement: which entry of the engine's lightmap list it reads
// (LightmapSettings.h) and where its lightmap rectangle lies in that map.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/runtime/Component.h"
#include "host/math/Rect.h"

namespace liftoff::host {

class Material;

/// A renderer on a scene object. Owned by its scene object; shares its materials.
class Renderer : public Component {
public:
    /// The lightmap index meaning "no lightmap".
    static constexpr std::int32_t kNoLightmap = -1;

    /// Index into the engine's lightmap list, or kNoLightmap (the default).
    std::int32_t LightmapIndex() const { return lightmapIndex_; }
    void SetLightmapIndex(std::int32_t index) { lightmapIndex_ = index; }
    /// Scale (x, y) and offset (z, w) of the object's rectangle in its lightmap; (1, 1, 0, 0) by default.
    Vector4 LightmapScaleOffset() const { return lightmapScaleOffset_; }
    void SetLightmapScaleOffset(Vector4 scaleOffset) { lightmapScaleOffset_ = scaleOffset; }

    /// The materials, one per sub-mesh; entries may be null (a missing material).
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return sharedMaterials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
        sharedMaterials_ = std::move(materials);
    }

private:
    std::int32_t lightmapIndex_ = kNoLightmap;
    Vector4 lightmapScaleOffset_{1, 1, 0, 0};
    std::vector<std::shared_ptr<Material>> sharedMaterials_;
};

}  // namespace liftoff::host
