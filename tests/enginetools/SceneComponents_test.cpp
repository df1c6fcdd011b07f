/*
 * Runs small scene components in a simulated engine and checks what they leave behind: recorded
 * draw calls, shader globals and keywords, active flags of children, and transform positions. The
 * clouds, environment and water tests set fields, call Frame() to advance the engine, then read
 * the result. The traffic light tests mostly expect an immediate answer to an index change or a
 * change in the hierarchy, and one of them uses a frame to cover destruction during an update.
 * Draw calls and shader globals are static, so the fixture clears them around each test.
 */
#include <gtest/gtest.h>

#include "enginetools/CloudsVolume.h"
#include "enginetools/EnvironmentManager.h"
#include "enginetools/TrafficLight.h"
#include "enginetools/WaterReflection.h"
#include "host/runtime/SceneObject.h"
#include "host/runtime/Transform.h"
#include "host/render/Graphics.h"
#include "host/render/Shader.h"
#include "support/EngineFixture.h"

namespace liftoff {
namespace {

// Supplies an empty scene and clean recording state. TrafficLightTest builds on it, so its own
// SetUp must call this one before it uses the scene.
class SceneComponentsTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        host::Shader::ResetGlobals();
        host::Graphics::ClearDrawCalls();
        scene = &host::Engine::CreateScene("S");
    }
    void TearDown() override {
        host::Shader::ResetGlobals();
        host::Graphics::ClearDrawCalls();
        EngineFixture::TearDown();
    }
    host::Scene* scene = nullptr;
};

// The expected counts rest on the component's default values: 50 layers drawn singly plus one
// instanced call for the same layers make 51 calls.
TEST_F(SceneComponentsTest, CloudsVolumeDrawsEachLayerAloneAndOnceInstanced) {
    host::SceneObject& object = scene->CreateObject("clouds");
    host::Transform::Of(object).SetLocalPosition({1, 10, 2});
    auto& clouds = object.AddComponent<CloudsVolume>();
    clouds.quadMesh = std::make_shared<host::Mesh>();
    clouds.cloudsMaterial = std::make_shared<host::Material>(nullptr);
    Frame();
    // The position value is the object's height, the y of 10, and not its whole position.
    EXPECT_EQ(clouds.cloudsMaterial->GetFloat("_cloudsPosition"), 10.0f);
    EXPECT_EQ(clouds.cloudsMaterial->GetFloat("_cloudsHeight"), 500.0f);
    const auto& calls = host::Graphics::DrawCalls();
    // Stops the test on a wrong count, since the loop and calls[50] index straight into the list.
    ASSERT_EQ(calls.size(), 51u);
    for (std::size_t i = 0; i < 50; ++i) {
        EXPECT_FALSE(calls[i].instanced);
        EXPECT_EQ(calls[i].layer, 0);
        ASSERT_EQ(calls[i].matrices.size(), 1u);
        // Spacing 5, from 125 above the object down to 120 below it.
        EXPECT_EQ(calls[i].matrices[0].GetPosition(), host::Vector3(1, 10 + 125 - 5.0f * static_cast<float>(i), 2))
            << i;
    }
    EXPECT_TRUE(calls[50].instanced);
    EXPECT_EQ(calls[50].subMesh, 0);
    ASSERT_EQ(calls[50].matrices.size(), 50u);
    // The instanced call must carry the very matrices of the single calls, in the same order.
    for (std::size_t i = 0; i < 50; ++i) EXPECT_EQ(calls[50].matrices[i], calls[i].matrices[0]);
    EXPECT_EQ(calls[50].mesh, clouds.quadMesh);
    EXPECT_EQ(calls[50].material, clouds.cloudsMaterial);
}

TEST_F(SceneComponentsTest, CloudsVolumeWithoutLayersSetsTheMaterialValuesAndDrawsNothing) {
    host::SceneObject& object = scene->CreateObject("clouds");
    host::Transform::Of(object).SetLocalPosition({0, 7, 0});
    auto& clouds = object.AddComponent<CloudsVolume>();
    clouds.quadMesh = std::make_shared<host::Mesh>();
    clouds.cloudsMaterial = std::make_shared<host::Material>(nullptr);
    clouds.volumeSize = 80;
    // Zero and a negative count both mean no layers; the material values must be set before or
    // regardless of that exit.
    for (std::int32_t samples : {0, -3}) {
        host::Graphics::ClearDrawCalls();
        clouds.volumeSamples = samples;
        Frame();
        EXPECT_TRUE(host::Graphics::DrawCalls().empty()) << samples;
        EXPECT_EQ(clouds.cloudsMaterial->GetFloat("_cloudsPosition"), 7.0f);
        EXPECT_EQ(clouds.cloudsMaterial->GetFloat("_cloudsHeight"), 80.0f);
    }
}

// Both the values and the order of the writes are checked, so reordering the component's
// assignments breaks this test even if the values stay right.
TEST_F(SceneComponentsTest, EnvironmentManagerPublishesTheGlobalsInOrderEveryFrame) {
    auto& env = scene->CreateObject("env").AddComponent<EnvironmentManager>();
    env.showWind = true;
    Frame();
    const char* names[] = {"WindPower",  "WindSpeed",  "WindBurstsPower", "WindBurstsSpeed", "WindBurstsScale",
                           "MicroPower", "MicroSpeed", "MicroFrequency",  "GrassRenderDist", "_WINDDEBUGVIEW_ON"};
    // Nine values for ten names: the last name is a keyword, which has no float value and is
    // checked by its enabled state.
    const float values[] = {3, 1, 0.5f, 5, 10, 0.1f, 1, 3, 30};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(host::Shader::GetGlobalFloat(names[i]), values[i]) << names[i];
    // The write marks must rise strictly from name to name. The keyword switch counts as a write
    // too, and has to be the last.
    for (int i = 1; i < 10; ++i)
        EXPECT_LT(host::Shader::LastGlobalWrite(names[i - 1]), host::Shader::LastGlobalWrite(names[i]));
    EXPECT_TRUE(host::Shader::IsKeywordEnabled("_WINDDEBUGVIEW_ON"));
    env.showWind = false;
    Frame();
    EXPECT_FALSE(host::Shader::IsKeywordEnabled("_WINDDEBUGVIEW_ON"));
    // Two frames, two writes: the component does not skip globals whose value is unchanged.
    EXPECT_EQ(host::Shader::GlobalWriteCount("WindPower"), 2) << "set again although unchanged";
}

// A light with three children whose positions serve as the indexes: 0 red, 1 amber, 2 green.
class TrafficLightTest : public SceneComponentsTest {
protected:
    void SetUp() override {
        SceneComponentsTest::SetUp();
        object = &scene->CreateObject("light");
        // The children must exist before the component is added, because its creation is expected
        // to show child 0 and hide the others.
        for (const char* n : {"red", "amber", "green"}) object->CreateChild(n);
        light = &object->AddComponent<TrafficLight>();
    }
    // Reads each child's own active flag in child order, so element i answers for index i.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (const auto& c : object->Children()) out.push_back(c->ActiveSelf());
        return out;
    }
    host::SceneObject* object = nullptr;
    TrafficLight* light = nullptr;
};

TEST_F(TrafficLightTest, ShowsChildZeroWhenCreated) { EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false})); }

TEST_F(TrafficLightTest, CurIdSwitchesTheShownChildAndIgnoresBadIndexes) {
    light->SetCurID(2);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    // 3 is one past the end and -1 below the start; 2 is the current index, where setting it again
    // must change nothing. SetId is used here and SetCurID above, and both act on the same index.
    for (int bad : {3, -1, 2}) {
        light->SetId(bad);
        EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true})) << bad;
        EXPECT_EQ(light->CurrentIndex(), 2);
    }
}

TEST_F(TrafficLightTest, ANewChildIsCollectedAndOnlyTheCurrentOneStaysShown) {
    light->SetCurID(1);
    // No frame is run after this: the new child, appended at index 3, must be hidden as soon as it
    // is attached.
    object->CreateChild("arrow");
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));
    light->SetCurID(3);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(TrafficLightTest, ADestroyedChildIsDroppedSoIndexesNameTheRemainingChildren) {
    // The current index stays 0 while the children move down, so amber takes red's place as the
    // one shown.
    host::Engine::Destroy(*object->Children()[0]);  // red goes; amber and green remain
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false})) << "the child now at index 0 is shown";
    light->SetCurID(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true}));
    EXPECT_EQ(object->Children()[1]->Name(), "green");
}

TEST_F(TrafficLightTest, AChildDestroyedDuringAFrameIsDroppedAtTheEndOfThatFrame) {
    light->SetCurID(2);
    // Calls Destroy from inside an update, and clears its pointer afterwards so that later frames
    // do not destroy the same object again.
    struct Destroyer : host::Component {
        host::SceneObject* doomed = nullptr;
        void Update() override {
            if (doomed != nullptr) host::Engine::Destroy(*doomed);
            doomed = nullptr;
        }
    };
    scene->CreateObject("destroyer").AddComponent<Destroyer>().doomed = object->Children()[1].get();
    // Amber goes and red and green remain, at 0 and 1. The current index is neither lowered nor
    // reset, so at 2 it matches no child until it is set again.
    Frame();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false})) << "index 2 names no child any more";
    light->SetCurID(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true}));
    EXPECT_EQ(object->Children()[1]->Name(), "green");
}

TEST_F(TrafficLightTest, ChildrenMovedInOrOutAreCollectedAgain) {
    host::SceneObject& spare = scene->CreateObject("spare");
    // Reparenting appends the object, giving it index 3 after the three original children.
    spare.SetParent(object);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false}));
    light->SetCurID(3);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
    // Three children remain, with indexes 0 to 2, so the current index 3 shows none of them.
    object->Children()[0]->SetParent(nullptr);  // red becomes a root of the scene
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false})) << "index 3 names no child any more";
    light->SetCurID(2);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(object->Children()[2]->Name(), "spare");
}

TEST_F(SceneComponentsTest, WaterReflectionMirrorsTheProbeBelowTheWaterPlane) {
    host::SceneObject& cam = scene->CreateObject("camera");
    host::Transform& camTransform = host::Transform::Of(cam);
    host::Transform& probe = host::Transform::Of(scene->CreateObject("probe"));
    auto& water = cam.AddComponent<WaterReflection>();
    water.probe = &probe;
    // The water plane is y = 0, and x and z are copied. A camera at y 10 puts the probe at -10,
    // while one already below at -3 leaves it at -3, so the result is minus the absolute height.
    const std::pair<host::Vector3, host::Vector3> cases[] = {{{4, 10, -2}, {4, -10, -2}}, {{4, -3, -2}, {4, -3, -2}}};
    for (const auto& [camera, expected] : cases) {
        camTransform.SetLocalPosition(camera);
        Frame();
        EXPECT_EQ(probe.Position(), expected);
    }
}

}  // namespace
}  // namespace liftoff
