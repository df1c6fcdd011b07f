/*
 * Checks how a placed template feeds its stored lightmaps into the global lightmap list, and how
 * its renderers, light and materials are set from its records. The fixture builds an inactive
 * object tree with the records filled in; a test may alter the records or the global list, then
 * calls Place(), which activates the tree and lets the component run. Results are read back from
 * LightmapSettings, the renderers, the light and the materials. A scene-load notification makes an
 * enabled component run again, which several tests use to repeat the work without building a new
 * tree. The lightmap settings and the shader registry are static state shared by the tests, so the
 * order reset, arrange, Place, check matters.
 */
#include "enginetools/PrefabLightmapData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/runtime/SceneObject.h"
#include "host/render/Light.h"
#include "host/render/LightmapSettings.h"
#include "host/render/Material.h"
#include "host/render/Renderer.h"
#include "host/render/Shader.h"
#include "host/render/Texture2D.h"
#include "support/EngineFixture.h"

namespace liftoff {
namespace {

using host::LightmapData;
using host::LightmapSettings;
using host::LightmapsMode;
using host::Vector4;
using TexturePtr = std::shared_ptr<host::Texture2D>;

// Makes a new texture object on each call, so two calls with the same name still give two
// different pointers.
TexturePtr Tex(const char* name) {
    auto t = std::make_shared<host::Texture2D>(1, 1);
    t->SetName(name);
    return t;
}

// A template placed in a scene: an object with two lightmapped renderers and a light below it. The
// object is built inactive, filled the way the editor's bake step stores it, then activated, so that
// the component's creation sees the stored values.
class PrefabLightmapDataTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Static state outlives a test, so it is cleared here as well as in TearDown; a leftover
        // list entry would shift the renderer indexes the tests expect.
        LightmapSettings::ResetForTests();
        host::Shader::ClearRegistry();
        scene = &host::Engine::CreateScene("S");
        root = &scene->CreateObject("prefab");
        root->SetActive(false);
        rock = &root->CreateChild("rock").AddComponent<host::Renderer>();
        tree = &root->CreateChild("tree").AddComponent<host::Renderer>();
        lamp = &root->CreateChild("lamp").AddComponent<host::Light>();
        data = &root->AddComponent<PrefabLightmapData>();
        data->m_Lightmaps = {l0, l1};
        data->m_LightmapsDir = {d0, d1};
        data->m_ShadowMasks = {s0, s1};
        // A record holds the renderer, an index into the template's own m_Lightmaps, and the scale
        // and offset. The index is local: tree's 1 means l1, wherever l1 ends up in the global
        // list.
        data->m_RendererInfo = {{rock, 0, {0.5f, 0.5f, 0, 0}}, {tree, 1, {0.25f, 0.25f, 0.5f, 0.75f}}};
        data->m_LightInfo = {{lamp, 1, 2}};
    }
    void TearDown() override {
        // The base teardown runs first, so that anything it causes in the settings or the registry
        // is cleared by the two resets after it.
        EngineFixture::TearDown();
        LightmapSettings::ResetForTests();
        host::Shader::ClearRegistry();
    }
    // First activation is what runs the component's creation. Records changed after this call take
    // effect at the next scene-load notification.
    void Place() { root->SetActive(true); }

    // l, d and s are the colour maps, direction maps and shadow masks; the digit is the position
    // in the template's lists, so l1, d1 and s1 form one entry.
    TexturePtr l0 = Tex("l0"), l1 = Tex("l1"), d0 = Tex("d0"), d1 = Tex("d1"), s0 = Tex("s0"), s1 = Tex("s1");
    // The scene tree owns what these raw pointers name. A test that destroys an object must not
    // use its pointer afterwards.
    host::Scene* scene = nullptr;
    host::SceneObject* root = nullptr;
    host::Renderer* rock = nullptr;
    host::Renderer* tree = nullptr;
    host::Light* lamp = nullptr;
    PrefabLightmapData* data = nullptr;
};

// One entry is in the list already, so the local indexes move up by one: rock 0 becomes 1 and tree
// 1 becomes 2.
TEST_F(PrefabLightmapDataTest, PlacingTheTemplateAppendsItsLightmapsAndPointsItsRenderersAtThem) {
    const TexturePtr scene0 = Tex("scene0");
    LightmapSettings::SetLightmaps({{scene0, nullptr, nullptr}});
    Place();
    const std::vector<LightmapData> expected = {{scene0, nullptr, nullptr}, {l0, d0, s0}, {l1, d1, s1}};
    EXPECT_EQ(LightmapSettings::Lightmaps(), expected);
    // The scene's own entry has no direction map, yet the mode becomes directional: the template's
    // complete set of direction maps decides it.
    EXPECT_EQ(LightmapSettings::Mode(), LightmapsMode::CombinedDirectional);
    EXPECT_EQ(rock->LightmapIndex(), 1);
    EXPECT_EQ(rock->LightmapScaleOffset(), Vector4(0.5f, 0.5f, 0, 0));
    EXPECT_EQ(tree->LightmapIndex(), 2);
    EXPECT_EQ(tree->LightmapScaleOffset(), Vector4(0.25f, 0.25f, 0.5f, 0.75f));

    // The 1 and 2 stored in the light record are expected back as Mixed and Shadowmask. The record
    // has no mask channel or probe index, and both must come out as 0.
    host::LightBakingOutput baked;
    baked.isBaked = true;
    baked.lightmapBakeType = host::LightmapBakeType::Mixed;
    baked.mixedLightingMode = host::MixedLightingMode::Shadowmask;
    baked.occlusionMaskChannel = 0;
    baked.probeOcclusionLightIndex = 0;
    EXPECT_EQ(lamp->BakingOutput(), baked);
}

TEST_F(PrefabLightmapDataTest, ColourMapsTheListAlreadyHoldsAreReusedNotAdded) {
    const TexturePtr other = Tex("other");
    // l1 twice: the last matching entry is the one used; its direction map is the list's, not the template's.
    LightmapSettings::SetLightmaps({{l1, nullptr, nullptr}, {other, nullptr, nullptr}, {l1, nullptr, nullptr}});
    Place();
    const std::vector<LightmapData> lists = LightmapSettings::Lightmaps();
    // Three entries were there and l0 alone is new, giving four. This is an assertion that stops
    // the test because lists[3] is read next.
    ASSERT_EQ(lists.size(), 4u);
    EXPECT_EQ(lists[3], (LightmapData{l0, d0, s0}));
    EXPECT_EQ(rock->LightmapIndex(), 3);
    EXPECT_EQ(tree->LightmapIndex(), 2);
}

TEST_F(PrefabLightmapDataTest, RunsAgainAfterEverySceneLoadWithoutDuplicatingWhileEnabled) {
    Place();
    // Creating and enabling the component together write the list once, so the two must not both
    // apply the maps.
    ASSERT_EQ(LightmapSettings::LightmapsWriteCount(), 1);
    // A scene load that replaced the lighting: the template's maps come back.
    LightmapSettings::SetLightmaps({});
    rock->SetLightmapIndex(host::Renderer::kNoLightmap);
    // The notification merely signals a load here; the template in scene S lives on and is used
    // again below.
    host::Engine::NotifySceneLoaded(host::Engine::CreateScene("Next"), host::LoadSceneMode::Single);
    EXPECT_EQ(LightmapSettings::Lightmaps().size(), 2u);
    EXPECT_EQ(rock->LightmapIndex(), 0);
    // Another load beside it: the maps are already there.
    host::Engine::NotifySceneLoaded(*scene, host::LoadSceneMode::Additive);
    EXPECT_EQ(LightmapSettings::Lightmaps().size(), 2u);
    EXPECT_EQ(tree->LightmapIndex(), 1);
    // Taken as a baseline because the count also includes the test's own SetLightmaps call above.
    const std::int64_t writes = LightmapSettings::LightmapsWriteCount();

    data->SetEnabled(false);
    host::Engine::NotifySceneLoaded(*scene);
    EXPECT_EQ(LightmapSettings::LightmapsWriteCount(), writes) << "disabled: not listening";
    data->SetEnabled(true);
    host::Engine::NotifySceneLoaded(*scene);
    // Exactly one more write: enabling again subscribes but does not apply the maps itself, and a
    // run writes the list even when it has no new map to add.
    EXPECT_EQ(LightmapSettings::LightmapsWriteCount(), writes + 1);
    EXPECT_EQ(host::Engine::SceneLoaded().Count(), 1u) << "listens once";

    // Destroying the object must also remove its subscription, or the next notification would call
    // into a component that is gone.
    host::Engine::DestroyImmediate(*root);
    EXPECT_EQ(host::Engine::SceneLoaded().Count(), 0u);
    host::Engine::NotifySceneLoaded(*scene);  // nothing left to call
}

TEST_F(PrefabLightmapDataTest, WithoutRendererRecordsNothingChanges) {
    const TexturePtr scene0 = Tex("scene0");
    LightmapSettings::SetLightmaps({{scene0, nullptr, nullptr}});
    LightmapSettings::SetMode(LightmapsMode::CombinedDirectional);
    data->m_RendererInfo.clear();
    // With no direction maps, a run that went ahead would switch the mode to non-directional, so
    // the mode check below can catch it.
    data->m_LightmapsDir.clear();
    Place();
    host::Engine::NotifySceneLoaded(*scene);
    // The single write is the test's own SetLightmaps call; neither creation nor the scene load
    // added one.
    EXPECT_EQ(LightmapSettings::LightmapsWriteCount(), 1);
    EXPECT_EQ(LightmapSettings::Lightmaps().size(), 1u);
    EXPECT_EQ(LightmapSettings::Mode(), LightmapsMode::CombinedDirectional);
    EXPECT_EQ(lamp->BakingOutput(), host::LightBakingOutput()) << "lights are left alone too";
}

TEST_F(PrefabLightmapDataTest, DirectionMapsAndShadowMasksAreTakenOnlyWhenTheyMatchTheColourMaps) {
    struct Case {
        std::vector<TexturePtr> dirs;
        std::vector<TexturePtr> masks;
        std::vector<LightmapData> expected;
        LightmapsMode mode;
        const char* name;
    };
    // A list whose length differs from the two colour maps is dropped whole. With equal lengths a
    // null entry is kept in place, but one missing direction map is enough to make the mode
    // non-directional.
    const Case cases[] = {
        {{d0, d1}, {}, {{l0, d0, nullptr}, {l1, d1, nullptr}}, LightmapsMode::CombinedDirectional, "no masks"},
        {{d0}, {s0, s1}, {{l0, nullptr, s0}, {l1, nullptr, s1}}, LightmapsMode::NonDirectional, "one dir short"},
        {{}, {s0}, {{l0, nullptr, nullptr}, {l1, nullptr, nullptr}}, LightmapsMode::NonDirectional, "none"},
        {{d0, nullptr}, {s0, s1}, {{l0, d0, s0}, {l1, nullptr, s1}}, LightmapsMode::NonDirectional, "a dir missing"},
    };
    Place();
    for (const Case& c : cases) {
        // Without this reset l0 and l1 would still be listed from the run before and be reused
        // with their old direction maps and masks, hiding what the case sets.
        LightmapSettings::ResetForTests();
        data->m_LightmapsDir = c.dirs;
        data->m_ShadowMasks = c.masks;
        host::Engine::NotifySceneLoaded(*scene);
        EXPECT_EQ(LightmapSettings::Lightmaps(), c.expected) << c.name;
        EXPECT_EQ(LightmapSettings::Mode(), c.mode) << c.name;
    }
}

TEST_F(PrefabLightmapDataTest, MaterialsAreReboundToTheRegisteredShaderOfTheSameName) {
    const auto registered = host::Shader::Register("Standard");
    // This shader has the registered one's name but is a separate, unregistered object, so the
    // pointer check below shows whether the rebinding took place.
    auto stored = std::make_shared<host::Material>(std::make_shared<host::Shader>("Standard"));
    const auto unknownShader = std::make_shared<host::Shader>("Custom/Unknown");
    auto unknown = std::make_shared<host::Material>(unknownShader);
    auto bare = std::make_shared<host::Material>(nullptr);
    // The null slot sits before other materials on purpose: it has to be skipped without ending
    // the loop.
    rock->SetSharedMaterials({stored, nullptr, unknown, bare});
    Place();
    EXPECT_EQ(stored->GetShader(), registered);
    EXPECT_EQ(unknown->GetShader(), unknownShader) << "no shader of that name: kept";
    EXPECT_EQ(bare->GetShader(), nullptr);
}

TEST_F(PrefabLightmapDataTest, RecordsOfMissingObjectsOrUnknownMapsDoNotStopTheRest) {
    // The records were stored in SetUp, so they now refer to a destroyed renderer and a destroyed
    // light.
    host::Engine::DestroyImmediate(tree->GetSceneObject());
    host::Engine::DestroyImmediate(lamp->GetSceneObject());
    host::Renderer* bush = &root->CreateChild("bush").AddComponent<host::Renderer>();
    host::Renderer* fern = &root->CreateChild("fern").AddComponent<host::Renderer>();
    for (host::Renderer* r : {bush, fern}) {
        // Arbitrary values that differ from what the records would assign, so any write to these
        // renderers shows up.
        r->SetLightmapIndex(5);
        r->SetLightmapScaleOffset({0.1f, 0.2f, 0.3f, 0.4f});
    }
    // The template has two maps, so 0 and 1 are the valid indexes: 2 is just past the end and -1
    // lies below the start.
    data->m_RendererInfo.push_back({bush, 2, {1, 1, 0, 0}});
    data->m_RendererInfo.push_back({fern, -1, {1, 1, 0, 0}});
    data->m_RendererInfo.push_back({nullptr, 0, {}});
    Place();
    EXPECT_EQ(rock->LightmapIndex(), 0);
    for (host::Renderer* r : {bush, fern}) {
        // Indexes 2 and -1 name no map of the template: the renderer is left as it was.
        EXPECT_EQ(r->LightmapIndex(), 5);
        EXPECT_EQ(r->LightmapScaleOffset(), Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    }
    EXPECT_EQ(LightmapSettings::Lightmaps().size(), 2u);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace liftoff
