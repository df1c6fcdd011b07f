#include "host/render/LightmapSettings.h"

#include <gtest/gtest.h>

#include "host/render/Texture2D.h"

namespace liftoff::host {
namespace {

TEST(LightmapSettings, HoldsTheListAndModeUntilReset) {
    LightmapSettings::ResetForTests();
    EXPECT_TRUE(LightmapSettings::Lightmaps().empty());
    EXPECT_EQ(LightmapSettings::Mode(), LightmapsMode::NonDirectional);
    std::weak_ptr<Texture2D> watched;
    {
        auto color = std::make_shared<Texture2D>(2, 2);
        watched = color;
        LightmapSettings::SetLightmaps({{color, nullptr, nullptr}});
    }
    EXPECT_FALSE(watched.expired()) << "the list keeps its textures alive";
    auto copy = LightmapSettings::Lightmaps();
    copy.clear();
    EXPECT_EQ(LightmapSettings::Lightmaps().size(), 1u) << "a read is a copy";
    LightmapSettings::SetMode(LightmapsMode::CombinedDirectional);
    EXPECT_EQ(LightmapSettings::LightmapsWriteCount(), 1);
    LightmapSettings::ResetForTests();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(LightmapSettings::Mode(), LightmapsMode::NonDirectional);
    EXPECT_EQ(LightmapSettings::LightmapsWriteCount(), 0);
}

}  // namespace
}  // namespace liftoff::host
