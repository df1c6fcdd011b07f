#include "host/runtime/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/runtime/SceneObject.h"
#include "support/EngineFixture.h"

namespace liftoff::host {
namespace {

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public testing::EngineFixture {};

TEST_F(TransformTest, WorldPositionFollowsTheParentChain) {
    SceneObject& root = Engine::CreateScene("S").CreateObject("root");
    SceneObject& mid = root.CreateChild("mid");  // no Transform of its own: skipped
    SceneObject& leaf = mid.CreateChild("leaf");
    Transform& r = Transform::Of(root);
    r.SetLocalPosition({10, 0, 0});
    r.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    r.SetLocalScale({2, 2, 2});
    Transform& l = Transform::Of(leaf);
    EXPECT_EQ(&Transform::Of(leaf), &l);
    l.SetLocalPosition({0, 0, 1});
    ExpectNear(l.Position(), {12, 0, 0});  // forward turned to +x, scaled by 2
    l.SetPosition({10, 5, 0});
    ExpectNear(l.Position(), {10, 5, 0});
    ExpectNear(l.LocalPosition(), {0, 2.5f, 0});
}

TEST_F(TransformTest, AxesAndEulerAnglesFollowTheEngineConventions) {
    Transform& t = Transform::Of(Engine::CreateScene("S").CreateObject("o"));
    t.SetLocalEulerAngles({0, 90, 0});
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.Right(), {0, 0, -1});
    t.SetLocalEulerAngles({30, 45, 0});
    ExpectNear(t.LocalEulerAngles(), {30, 45, 0});
    t.SetLocalEulerAngles({-10, 0, 0});
    ExpectNear(t.LocalEulerAngles(), {350, 0, 0});
    // Pitching up by 10 degrees tips the up axis back (towards -z).
    ExpectNear(t.Up(), {0, std::cos(10 * 3.14159265f / 180), -std::sin(10 * 3.14159265f / 180)});
}

}  // namespace
}  // namespace liftoff::host
