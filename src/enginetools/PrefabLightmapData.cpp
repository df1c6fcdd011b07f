/*
 * Init works in two stages: it first maps each of the template's colour maps to an index in the
 * engine's lightmap list, then ApplyRendererInfo translates the stored renderer records through
 * that table and restores the lights. The scene-load handler repeats the same work, since the list
 * may have changed by then. A repeated run finds maps that are still listed and reuses their
 * entries instead of appending them again.
 */
#include "enginetools/PrefabLightmapData.h"

#include <cstddef>

#include "host/render/Light.h"
#include "host/render/LightmapSettings.h"
#include "host/render/Material.h"
#include "host/render/Renderer.h"
#include "host/render/Shader.h"
#include "host/render/Texture2D.h"

namespace liftoff {

namespace {

using SceneLoadedHandler = host::Delegate<void(host::Scene&, host::LoadSceneMode)>;

}  // namespace

void PrefabLightmapData::OnEnable() {
    host::Engine::SceneLoaded().Add(SceneLoadedHandler::Bind<&PrefabLightmapData::OnSceneLoaded>(this));
}

void PrefabLightmapData::OnDisable() {
    // Remove needs a delegate bound to the same method and object as the one added in OnEnable;
    // otherwise the engine would keep calling this component after it is disabled.
    host::Engine::SceneLoaded().Remove(SceneLoadedHandler::Bind<&PrefabLightmapData::OnSceneLoaded>(this));
}

void PrefabLightmapData::OnSceneLoaded(host::Scene&, host::LoadSceneMode) { Init(); }

void PrefabLightmapData::Init() {
    // Without renderer records nothing at all is applied, not even the light records.
    if (m_RendererInfo.empty()) return;

    const std::vector<host::LightmapData> lightmaps = host::LightmapSettings::Lightmaps();
    std::vector<std::int32_t> offsetsIndexes(m_Lightmaps.size());
    std::vector<host::LightmapData> newLightmaps;
    // The direction and shadow-mask arrays run parallel to m_Lightmaps. One of a different length
    // can't be paired by index, so it is left out of the new entries.
    const bool withDir = m_LightmapsDir.size() == m_Lightmaps.size();
    const bool withShadowMasks = m_ShadowMasks.size() == m_Lightmaps.size();

    for (std::size_t i = 0; i < m_Lightmaps.size(); ++i) {
        bool exists = false;
        for (std::size_t j = 0; j < lightmaps.size(); ++j) {
            if (lightmaps[j].lightmapColor == m_Lightmaps[i]) {
                exists = true;
                // A reused entry keeps the direction and shadow-mask maps it already has. If the
                // list holds the colour map more than once, the last position wins.
                offsetsIndexes[i] = static_cast<std::int32_t>(j);
            }
        }
        if (!exists) {
            // New entries are numbered as if already appended. With 4 maps in the list and three
            // in the template, the second of them found at index 2, the table becomes 4, 2, 5.
            offsetsIndexes[i] = static_cast<std::int32_t>(newLightmaps.size() + lightmaps.size());
            host::LightmapData entry;
            entry.lightmapColor = m_Lightmaps[i];
            if (withDir) entry.lightmapDir = m_LightmapsDir[i];
            if (withShadowMasks) entry.shadowMask = m_ShadowMasks[i];
            newLightmaps.push_back(std::move(entry));
        }
    }

    std::vector<host::LightmapData> combined = lightmaps;
    // Appending leaves the existing entries at their positions, so renderers that already use them
    // keep valid indices.
    combined.insert(combined.end(), newLightmaps.begin(), newLightmaps.end());

    // A single null direction map is enough to select the non-directional mode.
    bool directional = true;
    for (const auto& dir : m_LightmapsDir)
        if (dir == nullptr) directional = false;
    host::LightmapSettings::SetMode(withDir && directional ? host::LightmapsMode::CombinedDirectional
                                                           : host::LightmapsMode::NonDirectional);

    ApplyRendererInfo(m_RendererInfo, offsetsIndexes, m_LightInfo);

    // The indices just given to the renderers for new maps become valid only with this call, which
    // replaces the whole list.
    host::LightmapSettings::SetLightmaps(std::move(combined));
}

void PrefabLightmapData::ApplyRendererInfo(const std::vector<RendererInfo>& infos,
                                           const std::vector<std::int32_t>& lightmapOffsetIndex,
                                           const std::vector<LightInfo>& lightsInfo) {
    for (const RendererInfo& info : infos) {
        host::Renderer* renderer = info.renderer.Get();
        if (renderer == nullptr) continue;  // its object is gone
        // A record that names no colour map of the template leaves its renderer as it was.
        const bool known =
            info.lightmapIndex >= 0 && static_cast<std::size_t>(info.lightmapIndex) < lightmapOffsetIndex.size();
        if (!known) continue;
        renderer->SetLightmapIndex(lightmapOffsetIndex[static_cast<std::size_t>(info.lightmapIndex)]);
        renderer->SetLightmapScaleOffset(info.lightmapOffsetScale);
        // Rebind each material to the registered shader of the same name (a stored template may
        // carry its own copy of it).
        for (const auto& material : renderer->SharedMaterials()) {
            if (material == nullptr || material->GetShader() == nullptr) continue;
            // When no shader of that name is found, the material keeps the one it has. The
            // materials are shared, so the change reaches other renderers that use them.
            if (auto shader = host::Shader::Find(material->GetShader()->Name())) material->SetShader(std::move(shader));
        }
    }
    for (const LightInfo& info : lightsInfo) {
        host::Light* light = info.light.Get();
        if (light == nullptr) continue;
        host::LightBakingOutput output;
        output.isBaked = true;
        output.lightmapBakeType = static_cast<host::LightmapBakeType>(info.lightmapBaketype);
        output.mixedLightingMode = static_cast<host::MixedLightingMode>(info.mixedLightingMode);
        output.occlusionMaskChannel = 0;
        output.probeOcclusionLightIndex = 0;
        light->SetBakingOutput(output);
    }
}

}  // namespace liftoff
