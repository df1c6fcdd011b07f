// Restores the baked lighting of an object placed from a stored template: merges the template's
// lightmaps into the engine's lightmap list (reusing the colour maps the list already holds), points
// the template's renderers at the merged entries and restores its lights' bake records. Runs when
// created and again after every scene load while enabled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/Object.h"
#include "host/runtime/Component.h"
#include "host/runtime/Engine.h"
#include "host/math/Rect.h"

namespace liftoff::host {
class Light;
class Renderer;
class Texture2D;
}  // namespace liftoff::host

namespace liftoff {

/// The lightmap-restoring component. Owned by its scene object. Its arrays are filled when the template's
/// lightmaps are baked and stored with the template; the textures are shared, the renderers and lights are
/// components of the template's objects, held weakly.
class PrefabLightmapData : public host::Component {
public:
    /// One lightmapped renderer of the template. A value type.
    struct RendererInfo {
        host::WeakRef<host::Renderer> renderer;
        /// Index into m_Lightmaps.
        std::int32_t lightmapIndex = 0;
        /// The renderer's lightmap scale (x, y) and offset (z, w).
        host::Vector4 lightmapOffsetScale;
    };

    /// One baked light of the template. A value type.
    struct LightInfo {
        host::WeakRef<host::Light> light;
        /// The engine's bake-type code.
        std::int32_t lightmapBaketype = 0;
        /// The engine's mixed-lighting code.
        std::int32_t mixedLightingMode = 0;
    };

    std::vector<RendererInfo> m_RendererInfo;
    std::vector<std::shared_ptr<host::Texture2D>> m_Lightmaps;
    std::vector<std::shared_ptr<host::Texture2D>> m_LightmapsDir;
    std::vector<std::shared_ptr<host::Texture2D>> m_ShadowMasks;
    std::vector<LightInfo> m_LightInfo;

    /// The engine's call after a scene has loaded (while enabled): runs the merge again.
    void OnSceneLoaded(host::Scene& scene, host::LoadSceneMode mode);

protected:
    void Awake() override { Init(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Init();
    static void ApplyRendererInfo(const std::vector<RendererInfo>& infos,
                                  const std::vector<std::int32_t>& lightmapOffsetIndex,
                                  const std::vector<LightInfo>& lightsInfo);
};

}  // namespace liftoff
