#include "host/render/LightmapSettings.h"

#include "host/render/Texture2D.h"

namespace liftoff::host {

namespace {

struct LightmapState {
    std::vector<LightmapData> lightmaps;
    LightmapsMode mode = LightmapsMode::NonDirectional;
    std::int64_t writes = 0;
};

LightmapState& S() {
    static LightmapState s;
    return s;
}

}  // namespace

std::vector<LightmapData> LightmapSettings::Lightmaps() { return S().lightmaps; }

void LightmapSettings::SetLightmaps(std::vector<LightmapData> lightmaps) {
    S().lightmaps = std::move(lightmaps);
    ++S().writes;
}

LightmapsMode LightmapSettings::Mode() { return S().mode; }

void LightmapSettings::SetMode(LightmapsMode mode) { S().mode = mode; }

std::int64_t LightmapSettings::LightmapsWriteCount() { return S().writes; }

void LightmapSettings::ResetForTests() { S() = LightmapState(); }

}  // namespace liftoff::host
