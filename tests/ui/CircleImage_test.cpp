#include "ui/CircleImage.h"

#include <gtest/gtest.h>

#include "host/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace liftoff {
namespace {

using host::Color32;

class CircleImageTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        host::SceneObject& o = host::Engine::CreateScene("ui").CreateObject("circle");
        rect = &o.AddComponent<host::RectTransform>();
        rect->sizeDelta = {200, 200};
        circle = &o.AddComponent<CircleImage>();
        circle->SetColor(host::Color(1, 0, 0, 1));
    }
    Color32 VertexColour(std::size_t i) const { return circle->MeshVertices().at(i).color; }
    host::RectTransform* rect = nullptr;
    CircleImage* circle = nullptr;
};

TEST_F(CircleImageTest, FullCircleHasTheImageColourAndAWhiteCentre) {
    circle->Rebuild();
    ASSERT_EQ(circle->MeshVertices().size(), 102u);
    EXPECT_EQ(VertexColour(0), (Color32{255, 255, 255, 255}));
    for (std::size_t i = 1; i < 102; ++i) EXPECT_EQ(VertexColour(i), (Color32{255, 0, 0, 255})) << i;
    EXPECT_EQ(circle->MeshIndices().size(), 300u);
    EXPECT_EQ((std::vector<int>(circle->MeshIndices().begin(), circle->MeshIndices().begin() + 3)), (std::vector<int>{1, 0, 2}));
}

TEST_F(CircleImageTest, HalfShownColoursRimVerticesUpToFifty) {
    circle->showPercent = 0.5f;
    circle->Rebuild();
    EXPECT_EQ(VertexColour(1 + 50), (Color32{255, 0, 0, 255}));  // rim vertex 50
    EXPECT_EQ(VertexColour(1 + 51), (Color32{60, 60, 60, 255}));
    EXPECT_EQ(VertexColour(1 + 100), (Color32{60, 60, 60, 255}));
}

TEST_F(CircleImageTest, NothingShownIsAllGrey) {
    circle->showPercent = 0;
    circle->Rebuild();
    for (std::size_t i = 0; i < circle->MeshVertices().size(); ++i) EXPECT_EQ(VertexColour(i), (Color32{60, 60, 60, 255}));
}

TEST_F(CircleImageTest, DiameterIsTheRectangleWidth) {
    rect->sizeDelta = {200, 100};
    circle->Rebuild();
    float top = 0;
    for (const auto& p : circle->VertexList()) top = std::max(top, p.y);
    EXPECT_NEAR(top, 100, 1e-3);
    EXPECT_EQ(circle->VertexList().front(), (host::Vector3{100, 0, 0}));
}

TEST_F(CircleImageTest, HitsOnlyInsideTheCircle) {
    EXPECT_FALSE(circle->Raycast({0, 0}, nullptr));  // no rim yet
    circle->Rebuild();
    EXPECT_TRUE(circle->Raycast({0, 0}, nullptr));
    EXPECT_TRUE(circle->Raycast({60, -60}, nullptr));
    EXPECT_FALSE(circle->Raycast({95, 95}, nullptr));  // inside the rectangle's corner
    rect->position = {500, 0, 0};
    EXPECT_FALSE(circle->Raycast({0, 0}, nullptr));
    EXPECT_TRUE(circle->Raycast({500, 0}, nullptr));
}

TEST_F(CircleImageTest, ZeroOrNegativeSegments) {
    circle->segements = 0;
    circle->Rebuild();
    EXPECT_EQ(circle->MeshVertices().size(), 2u);
    EXPECT_TRUE(circle->MeshIndices().empty());
    circle->segements = -3;
    circle->Rebuild();
    EXPECT_EQ(circle->MeshVertices().size(), 1u);
}

TEST_F(CircleImageTest, RebuildsEveryFrame) {
    Frame();
    circle->RebuildIfDirty();
    const int before = circle->RebuildCount();
    Frame();
    circle->RebuildIfDirty();
    EXPECT_EQ(circle->RebuildCount(), before + 1);
}

}  // namespace
}  // namespace liftoff
