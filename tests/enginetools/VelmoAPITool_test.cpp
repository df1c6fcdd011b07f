#include "enginetools/VelmoAPITool.h"

#include <gtest/gtest.h>

#include "enginetools/SceneIconUtils.h"
#include "host/render/ObjectLayer.h"
#include "support/EngineFixture.h"

namespace liftoff {
namespace {

class Marker : public host::Component {
public:
    static inline int awakes = 0;

protected:
    void Awake() override { ++awakes; }
};

class VelmoAPIToolTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        host::ObjectLayer::Clear();
        Marker::awakes = 0;
        root = &host::Engine::CreateScene("S").CreateObject("root");
    }
    host::SceneObject* root = nullptr;
};

TEST_F(VelmoAPIToolTest, GetOrAddComponentAddsAtMostOneAndReturnsTheSameOne) {
    Marker& first = VelmoAPITool::GetOrAddComponentVelmo<Marker>(root);
    Marker& second = VelmoAPITool::GetOrAddComponentVelmo<Marker>(root);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(root->Components().size(), 1u);
    EXPECT_EQ(Marker::awakes, 1);
}

TEST_F(VelmoAPIToolTest, GetOrAddComponentTreatsADestroyedComponentAsMissing) {
    Marker& first = root->AddComponent<Marker>();
    host::Engine::DestroyImmediate(first);
    Marker& fresh = VelmoAPITool::GetOrAddComponentVelmo<Marker>(root);
    EXPECT_EQ(root->GetComponent<Marker>(), &fresh);
}

TEST_F(VelmoAPIToolTest, SetLayerRecursivelySetsAnObjectWithoutChildren) {
    host::SceneObject& other = host::Engine::CreateScene("T").CreateObject("other");
    VelmoAPITool::SetLayerRecursively(root, 5);
    EXPECT_EQ(host::ObjectLayer::Get(*root), 5);
    EXPECT_EQ(host::ObjectLayer::Get(other), 0);
}

TEST_F(VelmoAPIToolTest, SetLayerRecursivelySetsEveryDescendantInactiveOnesIncluded) {
    host::SceneObject& a = root->CreateChild("a");
    host::SceneObject& b = a.CreateChild("b");
    host::SceneObject& c = root->CreateChild("c");
    c.SetActive(false);
    host::SceneObject& d = c.CreateChild("d");
    VelmoAPITool::SetLayerRecursively(root, -7);  // passed on unchanged
    for (host::SceneObject* o : {root, &a, &b, &c, &d}) EXPECT_EQ(host::ObjectLayer::Get(*o), -7) << o->Name();
}

TEST_F(VelmoAPIToolTest, NullObjectsThrowNullReference) {
    EXPECT_THROW(VelmoAPITool::SetLayerRecursively(nullptr, 1), host::NullReferenceException);
    EXPECT_THROW(VelmoAPITool::GetOrAddComponentVelmo<Marker>(nullptr), host::NullReferenceException);
    SceneIconUtils icons;
    (void)icons;
}

}  // namespace
}  // namespace liftoff
